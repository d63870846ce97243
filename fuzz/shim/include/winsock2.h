// Stand-in for the Windows sockets header in the native fuzz build: the readers built there use none of it.
#pragma once

#include <windows.h>
