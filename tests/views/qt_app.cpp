// One QApplication for every test of the executable, made before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class QtApp : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "views_test";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new QtApp);

} // namespace
