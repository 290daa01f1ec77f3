#pragma once
// The workspace of a dialog test, made afresh for every test function and taken down in
// reverse order: a temporary directory (the current directory meanwhile), a scripted user
// interface and the workspace over it. A test class derives from it and calls make() in
// init() and drop() in cleanup().

#include <memory>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

struct DialogTestWorkspace {
    std::unique_ptr<TempDir> dir;
    std::unique_ptr<ScriptedUserInterface> ui;
    std::unique_ptr<DataCommon> dc;

    void make()
    {
        dir = std::make_unique<TempDir>();
        ui = std::make_unique<ScriptedUserInterface>();
        dc = std::make_unique<DataCommon>(*ui);
    }
    void drop()
    {
        dc.reset();
        ui.reset();
        dir.reset();
    }
};
