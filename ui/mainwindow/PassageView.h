#pragma once

// The 3D view of the measuring page as the window uses it: the passage it shows (an evaluated
// result or a stored record), whose size places the preset views, and the 2D/3D switch.

#include <functional>
#include <memory>

class GLWidget;
class QAbstractButton;

namespace engine {
struct PassageData;
}
namespace view3d {
enum class PresetView;
}

namespace ui::mainwindow {

class PassageView {
public:
    // recordShown: a stored record is shown, which the preset views look at differently.
    PassageView(GLWidget& view, std::function<bool()> recordShown);

    // Shows the passage's profiles from above; null empties the view.
    void show(std::shared_ptr<const engine::PassageData> passage);
    // Only the view is emptied: the passage the engine may be measuring is not the view's.
    void clear();
    void look(view3d::PresetView preset);
    // The 2D/3D switch: the preset buttons work in 3D; switching to 2D empties the view.
    void set3D(bool on, std::initializer_list<QAbstractButton*> presetButtons);

private:
    GLWidget& view_;
    std::function<bool()> recordShown_;
    std::shared_ptr<const engine::PassageData> shown_;
};

} // namespace ui::mainwindow
