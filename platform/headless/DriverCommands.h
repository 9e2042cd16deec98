#pragma once
// The driver's command families, one file each. A new family adds its
// commands and dump members in its own file and one line in Driver.cpp.

#include "platform/headless/DriverCore.h"

namespace platform {

// Every family, gathered once.
const DriverFamilies& Families();

void AddTimeCommands(DriverFamilies& f);   // wait, frames, clock       (DriverTime.cpp)
void AddInputCommands(DriverFamilies& f);  // call, click, press, ...   (DriverInput.cpp)
void AddStoreCommands(DriverFamilies& f);  // pref, file                (DriverStore.cpp)
void AddDumpCommands(DriverFamilies& f);   // dump, mark, screenshot    (DriverDump.cpp)
void AddExpectCommands(DriverFamilies& f); // expect                    (DriverExpect.cpp)
void AddServiceCommands(DriverFamilies& f);// ads, video, games; dump: sdk (DriverServices.cpp)
void AddGestureCommands(DriverFamilies& f);// swipe; dump: focus, shaking (DriverGestures.cpp)
void AddEditorCommands(DriverFamilies& f); // focus, solvable; dump: clipboard, editor (DriverEditor.cpp)
void AddOverviewCommands(DriverFamilies& f);// dump: overview          (DriverOverview.cpp)

// The share sheet of a driver run: installed at its start, dropped at its end.
void BeginEditorRun();
void EndEditorRun();

// The link opener of a driver run, which opens nothing: installed at its
// start, dropped at its end.  (DriverLinks.cpp)
void BeginLinkRun();
void EndLinkRun();

// With `--ads house` or `--ads none`, installs the desktop's services for a
// fresh launch and returns true; with `--ads scripted`, false.  (DriverHouse.cpp)
bool InstallHouseServices(const std::string& ads);

}  // namespace platform
