#pragma once
// Several Qt Test files built into one program, each still run as a test of its own:
// `PROGRAM NAME [Qt Test arguments]` runs the test file NAME.cpp as its own QTEST_MAIN
// would. One program per folder links and precompiles its headers once instead of once
// per file.
//
// In a test file, VELM_QTEST_MAIN(Class) takes the place of QTEST_MAIN(Class), and a file
// that needs its own start writes `VELM_QTEST_OWN_MAIN(int argc, char** argv) { ... }`
// where it would write main.

#include <QtTest>

namespace velm::test {

using QtTestMain = int (*)(int argc, char** argv);

// Registers `main` under the stem of `sourceFile` (".../ask_test.cpp" runs as "ask_test").
bool registerQtTest(const char* sourceFile, QtTestMain main);

// The program's main: runs the test named by argv[1] with the arguments after it.
int runRegisteredQtTest(int argc, char** argv);

} // namespace velm::test

#define VELM_QTEST_MAIN_WITH_SETUP(TestObject, ...)                                                \
    namespace {                                                                                    \
    int velmQtTestMain(int argc, char* argv[]) {                                                   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool velmQtTestRegistered =                                             \
        ::velm::test::registerQtTest(__FILE__, velmQtTestMain);                                    \
    }

#define VELM_QTEST_MAIN(TestObject) VELM_QTEST_MAIN_WITH_SETUP(TestObject, QTEST_MAIN_SETUP())
#define VELM_QTEST_GUILESS_MAIN(TestObject)                                                        \
    VELM_QTEST_MAIN_WITH_SETUP(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

#define VELM_QTEST_OWN_MAIN                                                                        \
    static int velmQtTestOwnMain(int, char**);                                                     \
    [[maybe_unused]] static const bool velmQtTestOwnMainRegistered =                               \
        ::velm::test::registerQtTest(__FILE__, velmQtTestOwnMain);                                 \
    static int velmQtTestOwnMain
