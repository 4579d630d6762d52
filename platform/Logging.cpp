#include "platform/Logging.h"

// Debug output is off by default: the engine writes a line per profile during an evaluation.
Q_LOGGING_CATEGORY(lcPlatform, "profilon.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEngine, "profilon.engine", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLink, "profilon.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRod4, "profilon.rod4", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSick, "profilon.sick", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRsl, "profilon.rsl", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUnits, "profilon.units", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecords, "profilon.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLaneSim, "profilon.lanesim", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReplay, "profilon.replay", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "profilon.app", QtInfoMsg)
