#include "ui/remote/RemoteLog.h"

namespace ui::remote {
// Debug (every datagram both ways) on request: QT_LOGGING_RULES="profilon.remote.debug=true".
Q_LOGGING_CATEGORY(lcRemote, "profilon.remote", QtInfoMsg)
}
