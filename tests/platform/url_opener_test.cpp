#include "platform/url_opener.h"

#include <gtest/gtest.h>

using namespace wisp;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        url_opener::set_open_function([this](const QUrl& url) {
            opened.append(url);
            return answer;
        });
    }
    void TearDown() override { url_opener::set_open_function({}); }

    QList<QUrl> opened;
    bool answer = true;
};

TEST_F(UrlOpenerTest, OpensOnlyAddressesOnTheList) {
    struct Case {
        const char* address;
        const char* opens; // the address handed to the browser; nullptr: refused
    };
    const Case cases[] = {
        {"https://example.com", "https://example.com"},
        {"https://github.com/acme/app/pull/7?x=1#files", "https://github.com/acme/app/pull/7?x=1#files"},
        {"HTTPS://Example.COM/a b", "https://example.com/a%20b"},
        {"http://localhost:1420/", "http://localhost:1420/"},
        {"http://127.0.0.1:8787/acme/settings?tab=connections",
         "http://127.0.0.1:8787/acme/settings?tab=connections"},
        // Plain HTTP elsewhere, look-alike hosts, addresses whose real host hides behind a user name.
        {"http://example.com/", nullptr},
        {"http://localhost/", nullptr},
        {"http://127.0.0.1.evil.com:80/", nullptr},
        {"http://localhost:8787@evil.com/", nullptr},
        {"http://localhost:x@evil.com/", nullptr},
        {"http://localhost:8080\\@evil.com/", nullptr},
        {"https://user:pw@example.com/", nullptr},
        // Other schemes and things that are not addresses.
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"mailto:someone@example.com", nullptr},
        {"//example.com/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        opened.clear();
        const QString address = QString::fromUtf8(c.address);
        auto status = url_opener::open(address);
        if (c.opens) {
            ASSERT_TRUE(status.ok()) << c.address << ": " << status.error();
            ASSERT_EQ(opened.size(), 1) << c.address;
            EXPECT_EQ(opened.first().toString(QUrl::FullyEncoded).toStdString(), c.opens);
        } else {
            ASSERT_FALSE(status.ok()) << c.address;
            EXPECT_EQ(status.error(), url_opener::kNotAllowedPrefix + address.toStdString());
            EXPECT_TRUE(opened.isEmpty()) << c.address;
        }
    }
}

TEST_F(UrlOpenerTest, SystemRefusalIsAnError) {
    answer = false;
    auto status = url_opener::open(QStringLiteral("https://example.com/"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Could not open https://example.com/ in the browser.");
}

} // namespace
