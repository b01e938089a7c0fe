// Headers precompiled once per build for every test program: the libraries' set, GoogleTest
// and the Qt headers the tests use most. Qt Test's own headers stay out: they look at
// QT_TESTCASE_BUILDDIR, which Qt defines differently in each test folder, so a precompiled
// copy would match no test but one (GCC refuses a precompiled header whose macros differ).
#include "qt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
