// WebView2.h includes "EventToken.h" as the Windows SDK spells it. mingw-w64 ships the same
// declaration (EventRegistrationToken) as eventtoken.h, which a case-sensitive file system does not
// find by the other name.
#pragma once

#include <eventtoken.h>
