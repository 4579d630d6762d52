/*
 * Models LED screens in memory: programs collect text areas under a handle, and sending copies
 * them into what the screen shows. A caller clears the programs, adds one, adds texts under the
 * handle it got back, then sends. One mutex guards programs, shown content, call log and observer;
 * new shown content is copied under the lock and passed to the observer after its release.
 */
#include "devices/led/LedBoardState.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLedBoard, "profilon.devices.led")

namespace devices::led {

LedTextArea LedTextArea::forText(const QByteArray& text, int size, int style) {
    LedTextArea area;
    area.text = text;
    // The values stand in slot order and must agree with the slot constants: width 128 in slot 3,
    // height 48 in slot 4, size in slot 9, style in slot 17. Slots 0 and 8 stay 0 because the
    // texts travel beside the array.
    area.values = {0, 0, 0, 128, 48, 0, 0, 0, 0, size, 0, 0, 0, 0xFFFF, 1, 0, 0, style, 4, 0, 10, 4, 0, 10};
    return area;
}

QString LedScreenContent::text() const {
    if (!on)
        return {};
    QStringList texts;
    for (const auto& area : areas)
        texts << area.text;
    return texts.join(QLatin1Char('\n'));
}

void LedBoardState::closeScreen(int screen) {
    LedScreenContent content;
    {
        std::lock_guard lock(mutex_);
        calls_ << QStringLiteral("CloseScreen(%1)").arg(screen);
        // The programs are kept, so a later send can show them again.
        screens_[screen].shown = {};
        content = screens_[screen].shown;
    }
    qCInfo(lcLedBoard) << "LED board" << screen << "off";
    publish(content);
}

int LedBoardState::delAllProgram(int screen) {
    std::lock_guard lock(mutex_);
    calls_ << QStringLiteral("DelAllProgram(%1)").arg(screen);
    screens_[screen].programs.clear();
    return 1;
}

int LedBoardState::addProgram(int screen, int a, int b) {
    std::lock_guard lock(mutex_);
    calls_ << QStringLiteral("AddProgram(%1,%2,%3)").arg(screen).arg(a).arg(b);
    // Handles keep growing across screens, so the map's key order is the order in which programs
    // were added.
    const int handle = nextProgram_++;
    screens_[screen].programs[handle];
    return handle;
}

int LedBoardState::addText(int screen, const LedTextArea& area, int program) {
    std::lock_guard lock(mutex_);
    const int size = area.values[LedTextArea::kSizeSlot];
    const int style = area.values[LedTextArea::kStyleSlot];
    const QString text = QString::fromUtf8(area.text);
    calls_ << QStringLiteral("AddText(%1,%2,%3):%4").arg(screen).arg(size).arg(style).arg(text);
    auto& programs = screens_[screen].programs;
    const auto found = programs.find(program);
    // An unknown handle, such as one removed by delAllProgram, is refused, but the call is already
    // noted.
    if (found == programs.end())
        return -1;
    found->second.push_back({text, size, style, area.values[LedTextArea::kWidthSlot],
                             area.values[LedTextArea::kHeightSlot]});
    return 0;
}

int LedBoardState::sendToScreen(int screen) {
    LedScreenContent content;
    {
        std::lock_guard lock(mutex_);
        calls_ << QStringLiteral("SendToScreen(%1)").arg(screen);
        auto& s = screens_[screen];
        s.shown = {};
        s.shown.on = true;
        for (const auto& [handle, areas] : s.programs)
            s.shown.areas.insert(s.shown.areas.end(), areas.begin(), areas.end());
        content = s.shown;
    }
    qCInfo(lcLedBoard).noquote() << "LED board" << screen << "shows:"
                                 << QString(content.text()).replace(QLatin1Char('\n'), QLatin1String(" / "));
    publish(content);
    return 1;
}

QStringList LedBoardState::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

LedScreenContent LedBoardState::shown(int screen) const {
    std::lock_guard lock(mutex_);
    const auto found = screens_.find(screen);
    return found == screens_.end() ? LedScreenContent{} : found->second.shown;
}

void LedBoardState::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void LedBoardState::publish(const LedScreenContent& content) {
    // Calling a copy without the lock lets the observer use shown() or setObserver(); the mutex is
    // not recursive.
    Observer observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer)
        observer(content);
}

} // namespace devices::led
