// The cube-axes actor's state, without rendering: no display needed.
#include "plot/3d/vtk/vtkCubeAxesActorQEL.h"

#include <gtest/gtest.h>
#include <vtkAxisActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace {

// The lines after the base's (which prints its bounds too).
std::string OwnLines(vtkCubeAxesActorQEL* axes) {
    std::ostringstream os;
    axes->PrintSelf(os, vtkIndent());
    const std::string all = os.str();
    // Searches from the end, because the base class prints a bounds heading earlier. The trailing
    // space is part of the match, and substr would throw if the heading were missing.
    return all.substr(all.rfind("Bounds: \n"));
}

}  // namespace

// Checks a new actor before any render, so the values come straight from the constructor and the
// member initialisers.
TEST(vtkCubeAxesActorQEL, NewActorDefaults) {
    vtkNew<vtkCubeAxesActorQEL> axes;
    EXPECT_STREQ(axes->GetClassName(), "vtkCubeAxesActorQEL");
    for (const char* base :
         {"vtkCubeAxesActorQEL", "vtkActor", "vtkProp3D", "vtkProp", "vtkObject"})
        EXPECT_TRUE(axes->IsA(base)) << base;
    const double* b = axes->GetBounds();
    const double box[6] = {-1, 1, -1, 1, -1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], box[i]);
    EXPECT_EQ(axes->GetCamera(), nullptr);
    EXPECT_EQ(axes->GetFlyMode(), vtkCubeAxesActorQEL::CLOSEST_TRIAD);
    // The constructor takes titles and formats from Plot3DTexts; the literals here fix what those
    // constants must hold.
    EXPECT_STREQ(axes->GetXTitle(), "X-Axis");
    EXPECT_STREQ(axes->GetYTitle(), "Y-Axis");
    EXPECT_STREQ(axes->GetZTitle(), "Z-Axis");
    EXPECT_EQ(axes->GetXUnits(), nullptr);
    EXPECT_EQ(axes->GetYUnits(), nullptr);
    EXPECT_EQ(axes->GetZUnits(), nullptr);
    for (const char* format :
         {axes->GetXLabelFormat(), axes->GetYLabelFormat(), axes->GetZLabelFormat()})
        EXPECT_STREQ(format, "%-6.4g");
    EXPECT_EQ(axes->GetInertia(), 1);
    EXPECT_EQ(axes->GetCornerOffset(), 0.0);
    EXPECT_EQ(axes->GetTickLocation(), 0);
    for (int flag : {axes->GetXAxisVisibility(), axes->GetYAxisVisibility(),
                     axes->GetZAxisVisibility(), axes->GetXAxisLabelVisibility(),
                     axes->GetYAxisLabelVisibility(), axes->GetZAxisLabelVisibility(),
                     axes->GetXAxisTickVisibility(), axes->GetYAxisTickVisibility(),
                     axes->GetZAxisTickVisibility(), axes->GetXAxisMinorTickVisibility(),
                     axes->GetYAxisMinorTickVisibility(), axes->GetZAxisMinorTickVisibility()})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(axes->GetDrawXGridlines(), 0);
    EXPECT_EQ(axes->GetDrawYGridlines(), 0);
    EXPECT_EQ(axes->GetDrawZGridlines(), 0);
    // Twelve axis actors of their own, each knowing its direction and edge position.
    std::set<vtkAxisActor*> distinct;
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 4; ++p) {
            vtkAxisActor* axis = axes->GetAxisActor(d, p);
            // ASSERT rather than EXPECT, since the lines below dereference the pointer.
            ASSERT_NE(axis, nullptr);
            distinct.insert(axis);
            EXPECT_EQ(axis->GetAxisType(), d);
            EXPECT_EQ(axis->GetAxisPosition(), p);
        }
    // A set drops duplicates, so a size of 12 proves that no two slots share an axis actor.
    EXPECT_EQ(distinct.size(), 12u);
    // Direction 3 and position 4 are the first values past the valid ranges.
    EXPECT_EQ(axes->GetAxisActor(3, 0), nullptr);
    EXPECT_EQ(axes->GetAxisActor(0, 4), nullptr);
}

// Runs each setter twice: the first call must store the expected value and raise the modification
// time, the second must leave the time alone. RebuildAxes relies on this to skip work.
TEST(vtkCubeAxesActorQEL, SettersClampAndMarkModifiedOnlyOnChange) {
    vtkNew<vtkCubeAxesActorQEL> axes;
    // One row per setter. The rows act on the same actor in turn, so their order counts: Inertia
    // goes to INT_MAX before 0, because 0 clamps to the default 1 and would change nothing on a
    // new actor. TickLocation 5 comes before -3 for the same reason. The getters return double so
    // that one comparison serves all rows; INT_MAX fits in a double exactly.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<double()> get;
        double stored;
    } cases[] = {
        {"FlyMode 7", [&] { axes->SetFlyMode(7); }, [&] { return axes->GetFlyMode(); }, 4},
        {"FlyMode -1", [&] { axes->SetFlyMode(-1); }, [&] { return axes->GetFlyMode(); }, 0},
        {"Inertia max", [&] { axes->SetInertia(INT_MAX); }, [&] { return axes->GetInertia(); },
         INT_MAX},
        {"Inertia 0", [&] { axes->SetInertia(0); }, [&] { return axes->GetInertia(); }, 1},
        {"TickLocation 5", [&] { axes->SetTickLocation(5); },
         [&] { return axes->GetTickLocation(); }, 2},
        {"TickLocation -3", [&] { axes->SetTickLocation(-3); },
         [&] { return axes->GetTickLocation(); }, 0},
        {"CornerOffset", [&] { axes->SetCornerOffset(0.25); },
         [&] { return axes->GetCornerOffset(); }, 0.25},
        {"YGridlines", [&] { axes->DrawYGridlinesOn(); }, [&] { return axes->GetDrawYGridlines(); },
         1},
        {"ZAxisVisibility", [&] { axes->ZAxisVisibilityOff(); },
         [&] { return axes->GetZAxisVisibility(); }, 0},
        {"Bounds", [&] { axes->SetBounds(0, 1, 0, 2, 0, 3); }, [&] { return axes->GetBounds()[3]; },
         2},
        {"XUnits", [&] { axes->SetXUnits("ohm"); },
         [&] { return axes->GetXUnits() && !std::strcmp(axes->GetXUnits(), "ohm"); }, 1},
    };
    for (const Case& c : cases) {
        const vtkMTimeType before = axes->GetMTime();
        c.set();
        // For Bounds the getter reads index 3, which is ymax and so 2. For XUnits it yields 1 when
        // the stored text matches.
        EXPECT_EQ(c.get(), c.stored) << c.name;
        const vtkMTimeType changed = axes->GetMTime();
        EXPECT_GT(changed, before) << c.name;
        c.set();  // the held value again: no change, no rebuild
        EXPECT_EQ(axes->GetMTime(), changed) << c.name;
    }
    // Two nulls and two equal strings are no change either.
    const vtkMTimeType held = axes->GetMTime();
    axes->SetYUnits(nullptr);
    // A separate string has another address than the stored title, so this shows that the setter
    // compares characters and not pointers.
    const std::string title = "X-Axis";
    axes->SetXTitle(title.c_str());
    // Passes the actor's own array back in. SetBounds finds it equal and returns before it writes.
    axes->SetBounds(axes->GetBounds());
    EXPECT_EQ(axes->GetMTime(), held);
    // The clamp macros also generate these limit getters, which must agree with the clamped values
    // seen above.
    EXPECT_EQ(axes->GetFlyModeMinValue(), 0);
    EXPECT_EQ(axes->GetFlyModeMaxValue(), 4);
    EXPECT_EQ(axes->GetInertiaMinValue(), 1);
    EXPECT_EQ(axes->GetInertiaMaxValue(), INT_MAX);
    EXPECT_EQ(axes->GetTickLocationMinValue(), 0);
    EXPECT_EQ(axes->GetTickLocationMaxValue(), 2);
}

// Follows the reference count: vtkNew holds one, the actor adds a second, setting the same camera
// again adds none, and the end of the inner scope brings it back to 1.
TEST(vtkCubeAxesActorQEL, CameraIsACountedReference) {
    vtkNew<vtkCamera> camera;
    {
        vtkNew<vtkCubeAxesActorQEL> axes;
        axes->SetCamera(camera);
        EXPECT_EQ(camera->GetReferenceCount(), 2);
        axes->SetCamera(camera);
        EXPECT_EQ(camera->GetReferenceCount(), 2);
    }
    EXPECT_EQ(camera->GetReferenceCount(), 1);  // released with the actor
}

TEST(vtkCubeAxesActorQEL, PrintSelf) {
    vtkNew<vtkCubeAxesActorQEL> axes;
    // Compares the whole block, so a changed label, order or space fails here. CLOSEST_TRIAD is
    // covered by this text and is left out of the mode list further down.
    EXPECT_EQ(OwnLines(axes),
              "Bounds: \n"
              "  Xmin,Xmax: (-1, 1)\n"
              "  Ymin,Ymax: (-1, 1)\n"
              "  Zmin,Zmax: (-1, 1)\n"
              "Camera: (none)\n"
              "Fly Mode: CLOSEST_TRIAD\n"
              "X Axis Title: X-Axis\n"
              "Y Axis Title: Y-Axis\n"
              "Z Axis Title: Z-Axis\n"
              "X Axis Visibility: On\n"
              "Y Axis Visibility: On\n"
              "Z Axis Visibility: On\n"
              "X Axis Label Format: %-6.4g\n"
              "Y Axis Label Format: %-6.4g\n"
              "Z Axis Label Format: %-6.4g\n"
              "Inertia: 1\n"
              "Corner Offset: 0\n"
              "XAxisTickVisibility: On\n"
              "YAxisTickVisibility: On\n"
              "ZAxisTickVisibility: On\n"
              "XAxisMinorTickVisibility: On\n"
              "YAxisMinorTickVisibility: On\n"
              "ZAxisMinorTickVisibility: On\n"
              "XAxisLabelVisibility: On\n"
              "YAxisLabelVisibility: On\n"
              "ZAxisLabelVisibility: On\n"
              "XUnits: (none)\n"
              "YUnits: (none)\n"
              "ZUnits: (none)\n"
              "TickLocation: 0\n"
              "DrawXGridlines: 0\n"
              "DrawYGridlines: 0\n"
              "DrawZGridlines: 0\n");

    // Each fly mode by name; a null title or format prints as "(none)".
    const std::pair<int, const char*> modes[] = {
        {0, "OUTER_EDGES"}, {2, "FURTHEST_TRIAD"}, {3, "STATIC_TRIAD"}, {4, "STATIC_EDGES"}};
    // The trailing newline in the searched text makes sure the name is complete and not just a
    // prefix.
    for (const auto& [mode, name] : modes) {
        axes->SetFlyMode(mode);
        EXPECT_NE(OwnLines(axes).find(std::string("Fly Mode: ") + name + "\n"), std::string::npos);
    }
    // Changes one setting of several kinds at once, including two texts set to null, and then
    // looks for single lines, because the camera's own output now sits in the middle of the text.
    axes->SetXUnits("ohm");
    axes->SetYTitle(nullptr);
    axes->SetZLabelFormat(nullptr);
    axes->XAxisVisibilityOff();
    axes->SetBounds(0, 2.5, -3, 4, 5, 6);
    vtkNew<vtkCamera> camera;
    axes->SetCamera(camera);
    const std::string text = OwnLines(axes);
    for (const char* line : {"  Xmin,Xmax: (0, 2.5)\n", "  Ymin,Ymax: (-3, 4)\n", "XUnits: ohm\n",
                             "Y Axis Title: (none)\n", "Z Axis Label Format: (none)\n",
                             "X Axis Visibility: Off\n", "Camera:\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The two camera branches exclude each other, so the "(none)" line must be gone once a camera
    // is set.
    EXPECT_EQ(text.find("Camera: (none)"), std::string::npos);
}

// Works without a window because the camera check returns before the viewport is used.
TEST(vtkCubeAxesActorQEL, RenderWithoutCameraReportsAndDrawsNothing) {
    vtkNew<vtkCubeAxesActorQEL> axes;
    vtkNew<vtkRenderer> renderer;
    std::string reported;
    vtkNew<vtkCallbackCommand> observer;
    // The callback gets this pointer as its data argument and appends each message to the string.
    // VTK passes the error text as the event's call data.
    observer->SetClientData(&reported);
    observer->SetCallback([](vtkObject*, unsigned long, void* data, void* message) {
        *static_cast<std::string*>(data) += static_cast<const char*>(message);
    });
    // With an observer on ErrorEvent, VTK hands the message to it instead of the output window.
    axes->AddObserver(vtkCommand::ErrorEvent, observer);
    const vtkMTimeType before = axes->GetMTime();
    EXPECT_EQ(axes->RenderOpaqueGeometry(renderer), 0);
    EXPECT_NE(reported.find("No camera!"), std::string::npos) << reported;
    // The failed render must leave the actor unmodified.
    EXPECT_EQ(axes->GetMTime(), before);
    // Emptied so that the second search cannot succeed on the first message.
    reported.clear();
    EXPECT_EQ(axes->RenderOpaqueGeometry(renderer), 0);  // again at every render
    EXPECT_NE(reported.find("No camera!"), std::string::npos);
    // Nothing translucent, and opaque geometry without a mapper.
    EXPECT_EQ(axes->HasOpaqueGeometry(), 1);
    EXPECT_EQ(axes->HasTranslucentPolygonalGeometry(), 0);
    EXPECT_EQ(axes->RenderTranslucentPolygonalGeometry(renderer), 0);
}

// Changes both settings that the copy takes and settings that it leaves out, all away from their
// defaults, so that a copied value and an untouched one can be told apart.
TEST(vtkCubeAxesActorQEL, ShallowCopyTakesTheListedSettingsOnly) {
    vtkNew<vtkCamera> camera;
    vtkNew<vtkCubeAxesActorQEL> from;
    from->SetXLabelFormat("%5.2f");
    from->SetCornerOffset(0.5);
    from->SetInertia(4);
    from->SetZTitle("-Z''");
    from->SetFlyMode(vtkCubeAxesActorQEL::FURTHEST_TRIAD);
    from->SetCamera(camera);
    from->SetBounds(0, 1, 2, 3, 4, 5);
    from->SetXUnits("ohm");
    from->SetTickLocation(2);
    from->DrawXGridlinesOn();
    from->SetScale(1, 2, 3);
    vtkNew<vtkCubeAxesActorQEL> to;
    // GetPointer returns the concrete class, which selects the overload with the long list of
    // settings.
    to->ShallowCopy(from.GetPointer());
    EXPECT_STREQ(to->GetXLabelFormat(), "%5.2f");
    EXPECT_EQ(to->GetCornerOffset(), 0.5);
    EXPECT_EQ(to->GetInertia(), 4);
    EXPECT_STREQ(to->GetZTitle(), "-Z''");
    EXPECT_EQ(to->GetFlyMode(), vtkCubeAxesActorQEL::FURTHEST_TRIAD);
    // The same camera object is shared, not a duplicate.
    EXPECT_EQ(to->GetCamera(), camera.GetPointer());
    EXPECT_EQ(to->GetBounds()[5], 5);
    EXPECT_EQ(to->GetScale()[2], 3);  // what vtkActor copies
    // Units, tick location and gridlines were set on the source, yet the target keeps its
    // defaults.
    EXPECT_EQ(to->GetXUnits(), nullptr);
    EXPECT_EQ(to->GetTickLocation(), 0);
    EXPECT_EQ(to->GetDrawXGridlines(), 0);
    // Through the virtual form only what vtkProp copies.
    vtkNew<vtkCubeAxesActorQEL> prop;
    // The cast selects the virtual overload although the object is the same. Inertia then stays 1
    // instead of 4 and the z scale 1 instead of 3.
    prop->ShallowCopy(static_cast<vtkProp*>(from.GetPointer()));
    EXPECT_EQ(prop->GetInertia(), 1);
    EXPECT_EQ(prop->GetScale()[2], 1);
}
