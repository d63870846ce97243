/*
 * Empty log hooks, so a plug-in linking this file writes nothing.
 */
#include "plugins/common/helper/store_wrapper_log.h"

void LogStoreOpenError() {}

void LogStoreRead(const std::string&) {}
