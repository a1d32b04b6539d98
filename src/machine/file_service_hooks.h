#pragma once
// What the file services of every system share: the failures a test injects, the
// watcher of the calls, the folder kept in other storage, and the temporary names. Only the file services
// themselves include this; the rest of the program uses file_services.h.

#include "machine/file_services.h"

// Returns the injected code when this call of the service is to fail, else FileOk.
// Every file service calls it first, once per call.
int TakeInjectedFailure(FileService service);

// A rename ends every save: where the folder is kept in other storage, the folder is
// written through to it here; a failure there is a refusal or a full disk.
int StoreFolder();

// A fresh temporary name for process `processId`: prefix + "PID.RANDOM" (TemporaryName
// of each system passes its own process id).
std::string TemporaryNameOf(const std::string& prefix, unsigned long processId);
