#pragma once

namespace platform {

// Seconds since the process started, from one steady high-resolution clock.
// Every scan and sample time stamp comes from here; only differences are used.
double processSeconds();

} // namespace platform
