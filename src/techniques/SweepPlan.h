#pragma once
// Where the segments of a potential sweep end, counted in points from the values that plan
// the sweep. The window's segment choice, the listing's "Segment" lines and the data file
// reader's check of a sweep all count by this one rule, so that they never disagree about
// the segment a point belongs to.
struct SweepPlan {
    float lead = 0;      // points from Init E to the first vertex (0.1 more, against rounding)
    float width = 0;     // points from one vertex to the other
    bool valid = false;  // a positive sample interval and finite counts
};

SweepPlan PlanSweep(float initE, float highE, float lowE, float initPN, float sampleInterval);

// The index before which segment g (from 1) ends, where segment g + 1 begins. False when the
// plan gives no index for it (no plan, or one beyond any count of points).
bool SweepSegmentEnd(const SweepPlan& plan, long g, long& end);

// The last segment of a run of `segments` sweep segments (a part segment at the end counts
// whole: 1.5 segments are two), or 1,000,000 when the count tells no segments (below 1) or
// more than that. The points a run stores past the end its plan gives for that segment (a
// segment's second end point, the point a hold adds) belong to it.
int LastPlannedSegment(float segments);

// Whether a sweep segment is headed ("Segment k:") in the result panel and the listing, when
// it holds `points` points of the run and its peak search found `count` peaks of these heights
// (a peak of height 0 is not reported), and `reports` says whether any peak value is chosen to
// be reported: only a segment with a peak to report is headed, so neither adds an empty heading
// over a segment the run never reached, a stretch without peaks (flat data, an integral, the
// part segment of 1.5 segments) or values none of which is reported.
bool NamesSegment(long points, const float* heights, int count, bool reports);
