#pragma once
#include <array>

class vtkCamera;

// One remembered view of a camera: clipping range (near, far), focal point, position and
// view-up, in this order. The plot pipeline saves its starting view here and places the
// camera again only while no view is saved.
using CameraStateRecord = std::array<double, 11>;

class vtkCameraState {
public:
    vtkCameraState() = default;
    virtual ~vtkCameraState() = default;

    // Reads the camera's view and marks the state saved. The camera must be live.
    void Save(vtkCamera* camera);
    // Puts the saved view back in the order clipping range, focal point, position, view-up,
    // then lets the camera derive its view-plane normal.
    void Restore(vtkCamera* camera) const;
    int IsValid() const { return m_valid; }
    // Forgets the view; the next update places the camera in its starting view again.
    void Invalidate() { m_valid = 0; }
    void CopyTo(CameraStateRecord& record) const { record = m_record; }
    void CopyFrom(const CameraStateRecord& record);

private:
    int m_valid = 0;
    CameraStateRecord m_record{};
};
