// The result codes of the host's prompt functions.
#pragma once

inline constexpr int RTNONE = 5000;   // the user answered with Enter alone
inline constexpr int RTNORM = 5100;   // an answer of the kind asked for
inline constexpr int RTERROR = -5001; // the prompt failed
inline constexpr int RTCAN = -5002;   // cancelled (escape, or no more input)
inline constexpr int RTREJ = -5003;   // refused (no drawing to work in)
inline constexpr int RTFAIL = -5004;
inline constexpr int RTKWORD = -5005;
