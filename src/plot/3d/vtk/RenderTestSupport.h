#pragma once
// Helpers of the tests that render: the evidence folder, the display check and the captured
// image of a render window.
#include <dlfcn.h>
#include <link.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace rendertest {

// <build>/evidence/<name>, the folder made on first use.
inline std::string EvidencePath(const std::string& name) {
    const std::filesystem::path dir = QEL_EVIDENCE_DIR;
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// VTK's X render window ends the process without a display: these tests run under xvfb-run.
inline bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Mesa unloads its OpenGL driver when a window closes its display; the driver's own small
// leaks then show under LeakSanitizer as an unknown module that no suppression can name.
// Pinning every loaded driver (".../dri/*_dri.so") for the process's life keeps them
// attributed to the driver, which scripts/lsan.supp names. Call it after a render.
inline void PinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            const size_t n = name ? std::strlen(name) : 0;
            if (n > 7 && std::strstr(name, "/dri/") && !std::strcmp(name + n - 7, "_dri.so"))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The window's back buffer as RGB, after a render.
inline vtkSmartPointer<vtkImageData> Capture(vtkRenderWindow* window) {
    window->Render();
    PinGlDrivers();
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->SetInputBufferTypeToRGB();
    grab->ReadFrontBufferOff();
    grab->Update();
    vtkSmartPointer<vtkImageData> image = grab->GetOutput();
    return image;
}

inline void WritePng(vtkImageData* image, const std::string& path) {
    vtkNew<vtkPNGWriter> writer;
    writer->SetFileName(path.c_str());
    writer->SetInputData(image);
    writer->Write();
}

// Pixels of the image (x, y from the bottom left, as VTK stores them) inside the rectangle
// [x0, x1) x [y0, y1) whose RGB passes the test.
inline int CountPixels(vtkImageData* image, int x0, int y0, int x1, int y1,
                       const std::function<bool(int, int, int)>& pass) {
    int dims[3];
    image->GetDimensions(dims);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(dims[1], y1); ++y)
        for (int x = std::max(0, x0); x < std::min(dims[0], x1); ++x) {
            const auto* p = static_cast<const unsigned char*>(image->GetScalarPointer(x, y, 0));
            if (pass(p[0], p[1], p[2])) ++n;
        }
    return n;
}

inline bool NearBlack(int r, int g, int b) {
    return r < 80 && g < 80 && b < 80;
}
inline bool Reddish(int r, int g, int b) {
    return r > 150 && g < 100 && b < 100;
}

}  // namespace rendertest
