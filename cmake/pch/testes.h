// Headers precompiled once per build for every test program: the libraries' set, the test
// frameworks and the Qt headers the tests use most.
#include "qt.h"

#include <QTemporaryDir>
#include <QTest>
#include <QSignalSpy>

#include <gtest/gtest.h>
