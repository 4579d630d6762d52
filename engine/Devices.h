#pragma once

// What the engine needs of the devices around it. The scanner units, the pin-position sensor
// and the light curtain implement these; the engine never sees a socket or a port. The scanner
// units are Qt objects so that the window can follow their reports (queued: they come from the
// units' own threads).

#include "engine/LinkState.h"
#include "engine/PassageData.h"
#include "engine/States.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <string>

namespace engine {

struct StationConfig;
class LiveScans;

// Where a scanner unit shows its scans while the calibration view watches (null: nowhere).
class LiveScanOutput {
public:
    void setLiveScans(LiveScans* scans) { liveScans_ = scans; }

protected:
    LiveScans* liveScans() const { return liveScans_; }

private:
    std::atomic<LiveScans*> liveScans_{nullptr};
};

// A source of the vehicle's lane position (the front unit or the pin-position sensor).
class PositionSource {
public:
    virtual ~PositionSource() = default;
    virtual int distance() const = 0; // mm
    // The lane position at a moment of the process clock (s), as a side scan taken then should
    // record it. A source without a history of its positions gives its current one.
    virtual int distanceAt(double time) const {
        (void)time;
        return distance();
    }
    // Whether the distance is current: the front unit while it measures, the pin sensor while
    // it reports.
    virtual bool isActive() const = 0;
};

// Where the side units hand every measuring scan: the engine's presence logic and passage.
class PassageFeed {
public:
    virtual ~PassageFeed() = default;
    // After each measuring scan of a side unit, from its thread. liveProfile is the scan's
    // cross-section when an object was seen (null otherwise). Returns whether a vehicle is
    // present, i.e. whether the scan belongs to a passage being recorded.
    virtual bool sideScanTaken(bool isLeft, bool objectSeen, const SideProfile* liveProfile) = 0;
};

class SideScannerUnit : public QObject, public LiveScanOutput {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the link to this side's scanner as the configuration says.
    virtual bool connect(bool isLeft, const StationConfig& config) = 0;
    virtual void disconnect() = 0;
    virtual void setWindow(int start, int end, int rotate) = 0;
    // The calibration page moved this scanner's lateral offset: a running unit uses it from its
    // next scan on.
    virtual void setLateralOffset(int offset) = 0;
    virtual void setPositionSource(PositionSource* source) = 0;
    // Where measuring scans go (null: nowhere).
    virtual void attach(PassageFeed* feed) = 0;
    virtual bool startAcquisition() = 0;
    // Starts averaging a new background (from states 3 and 6 only).
    virtual void startBackground() = 0;
    // Gives up a background still being averaged (back to state 3), naming in the log the beams
    // that never echoed. Nothing happens in any other state.
    virtual void abandonBackground() = 0;
    virtual bool readBackground(const std::string& path) = 0;
    virtual void openRecord(const std::string& base) = 0;
    // Closes the record; when it returns, the file is complete on disk.
    virtual void closeRecord() = 0;
    virtual void measure() = 0;
    virtual void wait() = 0;
    virtual void stop() = 0;
    virtual UnitState state() const = 0;

    // The link to the scanner (LinkState.h). Only a link that is Up delivers scans.
    LinkState linkState() const { return link_.state(); }
    LinkSample linkSample() const { return link_.sample(); }

signals:
    void Scanning(int distance);
    void Waiting();
    void BackgroundOK();
    // The scanner stopped answering while the unit ran; the text names it and why. The unit
    // then tries the link again by itself (LinkStateChanged follows it).
    void LinkLost(QString text);
    // Every change of linkState, from the unit's thread.
    void LinkStateChanged(engine::LinkState state);

protected:
    void setLinkState(LinkState state) {
        if (link_.set(state))
            emit LinkStateChanged(state);
    }

private:
    LinkTracker link_;
};

class FrontScannerUnit : public QObject, public PositionSource, public LiveScanOutput {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool connect(const StationConfig& config) = 0;
    virtual void disconnect() = 0;
    virtual void setWindow(int start, int end, int rotate) = 0;
    virtual bool computeWatchArea(int depthX, int depthY) = 0;
    virtual bool startAcquisition() = 0;
    virtual void openRecord(const std::string& base) = 0;
    virtual void closeRecord() = 0;
    virtual void measure() = 0;
    virtual void wait() = 0;
    virtual void stop() = 0;
    virtual UnitState state() const = 0;

    // The link to the scanner (LinkState.h), as for the side units.
    LinkState linkState() const { return link_.state(); }
    LinkSample linkSample() const { return link_.sample(); }

signals:
    void Scanning(int distance);
    void Waiting();
    void SettingError(int code);
    void LinkLost(QString text);
    void LinkStateChanged(engine::LinkState state);

protected:
    void setLinkState(LinkState state) {
        if (link_.set(state))
            emit LinkStateChanged(state);
    }

private:
    LinkTracker link_;
};

// The distance sensor that stands in for the front scanner.
class PinPositionSensor : public PositionSource {
public:
    virtual bool start() = 0;
    virtual void stop() = 0;
};

class LightCurtain {
public:
    virtual ~LightCurtain() = default;
    virtual LightCurtainStart start(PositionSource* source) = 0;
    virtual void startReading() = 0;
    virtual void stop() = 0;
    virtual void closePort() = 0;
    virtual void openRecord(const std::string& base) = 0;
    virtual void closeRecord() = 0;
    // Tells the curtain the passage is over (its end-of-transmission bytes); called once the
    // vehicle has left and the reading has stopped.
    virtual void sendEndOfTransmission() = 0;
};

} // namespace engine
