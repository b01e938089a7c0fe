// Headers precompiled once per build for every test program: the libraries' set, GoogleTest
// and the Qt headers the tests use most. Qt Test's own headers stay out: they look at
// QT_TESTCASE_BUILDDIR, which Qt defines as each test's own folder, and GCC refuses a
// precompiled header made without that macro where it is defined.
#include "qt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
