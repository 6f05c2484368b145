/*
 * Checks the saved camera view against real VTK cameras, with no window or renderer. A helper
 * places a camera off-axis, and views read straight from the camera are compared before and after
 * a restore. The tests cover the saved flag, the record's layout and its copy to another camera,
 * and the sequence in which a restore changes the camera, observed through VTK's modified events.
 */
#include "plot/3d/vtk/vtkCameraState.h"

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkNew.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Filled by the camera's own getters, so the comparisons do not depend on the record's offsets.
struct View {
    std::array<double, 2> clip;
    std::array<double, 3> focal, position, up;
};

View ViewOf(vtkCamera* c) {
    View v;
    c->GetClippingRange(v.clip.data());
    c->GetFocalPoint(v.focal.data());
    c->GetPosition(v.position.data());
    c->GetViewUp(v.up.data());
    return v;
}

void ExpectSameView(const View& a, const View& b) {
    for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(a.clip[i], b.clip[i]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(a.focal[i], b.focal[i]);
        EXPECT_DOUBLE_EQ(a.position[i], b.position[i]);
        EXPECT_DOUBLE_EQ(a.up[i], b.up[i]);
    }
}

// The camera starts 10 units from its focal point along z; the roll then tilts the view-up and the
// elevation swings the position around the focal point, so that a swapped or lost component shows.
void PlaceCamera(vtkCamera* c) {
    c->SetFocalPoint(1, 2, 3);
    c->SetPosition(1, 2, 13);
    c->SetViewUp(0, 1, 0);
    c->SetClippingRange(2, 30);
    c->Roll(-30.0);
    c->Elevation(-60.0);
}

}  // namespace

TEST(vtkCameraState, ValidFlagFollowsSaveRestoreInvalidate) {
    vtkNew<vtkCamera> camera;
    vtkCameraState state;
    EXPECT_EQ(state.IsValid(), 0);
    state.Save(camera);
    EXPECT_EQ(state.IsValid(), 1);
    state.Restore(camera);
    EXPECT_EQ(state.IsValid(), 1);
    state.Invalidate();
    EXPECT_EQ(state.IsValid(), 0);
    // Near 1, far 2, focal point at the origin, position (0, 0, 5), view-up (0, 1, 0).
    state.CopyFrom(CameraStateRecord{1, 2, 0, 0, 0, 0, 0, 5, 0, 1, 0});
    EXPECT_EQ(state.IsValid(), 1);
}

TEST(vtkCameraState, RestoreBringsBackTheSavedView) {
    vtkNew<vtkCamera> camera;
    PlaceCamera(camera);
    const View saved = ViewOf(camera);
    vtkCameraState state;
    state.Save(camera);
    CameraStateRecord record{};
    state.CopyTo(record);
    EXPECT_EQ(record,
              (CameraStateRecord{saved.clip[0], saved.clip[1], saved.focal[0], saved.focal[1],
                                 saved.focal[2], saved.position[0], saved.position[1],
                                 saved.position[2], saved.up[0], saved.up[1], saved.up[2]}));

    // The user turns, zooms and pans; the saved view comes back whole.
    camera->Azimuth(40.0);
    // The distance of 10 becomes 10 / 1.7, about 5.9.
    camera->Dolly(1.7);
    camera->SetFocalPoint(-4, 0, 9);
    camera->SetClippingRange(0.5, 99);
    state.Restore(camera);
    ExpectSameView(ViewOf(camera), saved);

    // The view-plane normal is the one the camera derives from position and focal point.
    double normal[3];
    camera->GetViewPlaneNormal(normal);
    vtkNew<vtkCamera> fresh;
    fresh->SetFocalPoint(saved.focal.data());
    fresh->SetPosition(saved.position.data());
    fresh->SetViewUp(saved.up.data());
    fresh->ComputeViewPlaneNormal();
    double expected[3];
    fresh->GetViewPlaneNormal(expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], expected[i], 1e-12);

    // A state copied from a record restores that record onto another camera.
    vtkCameraState copy;
    copy.CopyFrom(record);
    vtkNew<vtkCamera> other;
    copy.Restore(other);
    ExpectSameView(ViewOf(other), saved);
}

TEST(vtkCameraState, RestoreOrderIsClipFocalPositionViewUp) {
    vtkNew<vtkCamera> camera;
    PlaceCamera(camera);
    vtkCameraState state;
    state.Save(camera);
    // Each part must differ from the saved one here, since an unchanged part would leave no entry
    // in the log.
    camera->SetClippingRange(0.5, 99);
    camera->SetFocalPoint(-4, 0, 9);
    camera->SetPosition(20, 20, 20);
    camera->SetViewUp(1, 0, 0);

    // Each camera setter marks the camera modified once; note what changed at each mark.
    struct Log {
        vtkCamera* camera;
        View last;
        std::vector<std::string> changes;
    } log{camera, ViewOf(camera), {}};
    vtkNew<vtkCallbackCommand> observer;
    observer->SetClientData(&log);
    observer->SetCallback([](vtkObject*, unsigned long, void* data, void*) {
        Log& l = *static_cast<Log*>(data);
        const View now = ViewOf(l.camera);
        std::string what;
        if (now.clip != l.last.clip) what += "clip ";
        if (now.focal != l.last.focal) what += "focal ";
        if (now.position != l.last.position) what += "position ";
        if (now.up != l.last.up) what += "up ";
        // Events that change none of the four parts are left out; two parts changed at one event
        // would give a single entry such as "clip focal ".
        if (!what.empty()) l.changes.push_back(what);
        l.last = now;
    });
    // Attached after the moves above, so only the restore is logged.
    camera->AddObserver(vtkCommand::ModifiedEvent, observer);
    state.Restore(camera);
    EXPECT_EQ(log.changes, (std::vector<std::string>{"clip ", "focal ", "position ", "up "}));
}
