/*
 * Copies a camera's view to and from one flat record of eleven doubles, whose offsets 0, 2, 5 and
 * 8 Save and Restore must share.
 */
#include "plot/3d/vtk/vtkCameraState.h"

#include <vtkCamera.h>

void vtkCameraState::Save(vtkCamera* camera) {
    camera->GetClippingRange(&m_record[0]);
    camera->GetFocalPoint(&m_record[2]);
    camera->GetPosition(&m_record[5]);
    camera->GetViewUp(&m_record[8]);
    m_valid = 1;
}

void vtkCameraState::Restore(vtkCamera* camera) const {
    camera->SetClippingRange(m_record[0], m_record[1]);
    camera->SetFocalPoint(m_record[2], m_record[3], m_record[4]);
    camera->SetPosition(m_record[5], m_record[6], m_record[7]);
    camera->SetViewUp(m_record[8], m_record[9], m_record[10]);
    camera->ComputeViewPlaneNormal();
}

void vtkCameraState::CopyFrom(const CameraStateRecord& record) {
    // A copied record counts as saved, whatever its numbers.
    m_record = record;
    m_valid = 1;
}
