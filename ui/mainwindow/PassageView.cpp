/*
 * Hands a passage's left and right profiles to the 3D view and shares ownership of the passage,
 * because look later reads its height and length to place a preset. After clear, or show with
 * null, looks use sizes of 0.
 */
#include "ui/mainwindow/PassageView.h"

#include "engine/PassageData.h"
#include "view3d/GLWidget.h"
#include "view3d/PresetViews.h"

#include <QAbstractButton>

namespace ui::mainwindow {

PassageView::PassageView(GLWidget& view, std::function<bool()> recordShown)
    : view_(view), recordShown_(std::move(recordShown)) {}

void PassageView::show(std::shared_ptr<const engine::PassageData> passage) {
    shown_ = std::move(passage);
    view_.clearProfiles();
    if (shown_)
        view_.setProfiles(shown_->leftProfiles, shown_->rightProfiles);
    view_.update();
    look(view3d::PresetView::Top);
}

void PassageView::clear() {
    shown_.reset();
    view_.clearProfiles();
    view_.update();
}

void PassageView::look(view3d::PresetView preset) {
    const float height = shown_ ? shown_->height : 0;
    const float length = shown_ ? shown_->length : 0;
    // An unset recordShown_ counts as no record; it is tested first because calling an empty
    // std::function throws.
    view3d::applyPresetView(view_, preset, height, length, recordShown_ && recordShown_());
}

void PassageView::set3D(bool on, std::initializer_list<QAbstractButton*> presetButtons) {
    for (QAbstractButton* b : presetButtons)
        b->setEnabled(on);
    if (!on)
        clear();
}

} // namespace ui::mainwindow
