// The editor as modules see it: prompts on the command line for points,
// entity picks and texts, alerts, and the current viewport. Prompts return
// the result codes of adscodes.h; they are answered by typing or by a click in
// the drawing view, or by the lines of a script.
#pragma once

#include "accmd.h"
#include "adscodes.h"
#include "adsdef.h"

#include "dbid.h"

// A point typed as x,y or x,y,z, or clicked in the view. RTNONE for an
// empty answer, RTCAN when cancelled.
int acedGetPoint(const ads_point basePoint, const char* prompt, ads_point result);
// An entity of the current space picked by a click near it (or a typed
// point); result the entity and the picked point. Misses ask again.
int acedEntSel(const char* prompt, ads_name entity, ads_point point);
// A text; without allowSpaces a blank ends it. result holds at least 133 bytes.
int acedGetString(int allowSpaces, const char* prompt, char* result);
int acedGetString(int allowSpaces, const char* prompt, char* result, std::size_t resultSize);
// The host's alert box with the message and an OK button.
int acedAlert(const char* message);

// The viewport the user works in: in a layout, the paper-space viewport or a
// model-space viewport of it; null with tile mode on.
AcDbObjectId acedGetCurViewportObjectId();

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name entity);
Acad::ErrorStatus acdbGetAdsName(ads_name entity, AcDbObjectId id);
