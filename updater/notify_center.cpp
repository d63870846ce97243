/*
 * A function-local static gives every caller the same hub.
 */
#include "updater/notify_center.h"

CNotifyCenter& CNotifyCenter::GetInstance() {
  static CNotifyCenter hub;
  return hub;
}
