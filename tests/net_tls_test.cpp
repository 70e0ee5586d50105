// The game's clients reach the studio service through nginx over https, as
// deployed (server/deploy/nginx.conf.in), with the certificate of a
// throw-away authority trusted through their setting: verification stays on,
// and without the authority nothing gets through.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/embedded.h"
#include "tests/net/client_world.h"
#include "tests/net/hostile_http.h"

namespace quorl::test {
namespace {

using namespace std::chrono_literals;

std::string replaced(std::string text, const std::string& field, const std::string& value) {
    for (auto at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return text;
}

// A loopback port free now.
int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// nginx with the deployment's configuration, serving https at `port` in
// front of the service at `upstream`; stopped when this goes.
class Nginx {
public:
    Nginx(const std::string& dir, int port, int upstream) {
        const std::string q = "'" + dir + "'";
        // The authority, and a certificate it signs for 127.0.0.1.
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        std::ofstream(dir + "/tls.ext") << "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n";
        const std::string make =
            "cd " + q + " && openssl req -x509" + ec + "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Quorl test authority'"
            " -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign"
            " && openssl req" + ec + "-keyout tls.key -out tls.csr -subj /CN=127.0.0.1"
            " && openssl x509 -req -in tls.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out tls.pem -days 2"
            " -extfile tls.ext";
        if (std::system(("(" + make + ") >/dev/null 2>&1").c_str()) != 0) return;
        std::ifstream in(std::string(QUORL_TEST_CONTENT) + "/../server/deploy/nginx.conf.in");
        std::stringstream conf;
        conf << in.rdbuf();
        std::string text = replaced(conf.str(), "@PREFIX@", dir);
        text = replaced(text, "@LISTEN@", "127.0.0.1:" + std::to_string(port));
        text = replaced(text, "@UPSTREAMS@", "server 127.0.0.1:" + std::to_string(upstream) + ";");
        text = replaced(text, "@CERTIFICATE@", dir + "/tls.pem");
        text = replaced(text, "@KEY@", dir + "/tls.key");
        text = replaced(text, "worker_processes 2;", "worker_processes 1;");
        std::ofstream(dir + "/nginx.conf") << text;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("nginx", "nginx", "-p", dir.c_str(), "-c", (dir + "/nginx.conf").c_str(), "-g", "daemon off;",
                     nullptr);
            ::execl("/usr/sbin/nginx", "nginx", "-p", dir.c_str(), "-c", (dir + "/nginx.conf").c_str(), "-g",
                    "daemon off;", nullptr);
            ::_exit(127);
        }
        authority_ = dir + "/ca.pem";
    }
    ~Nginx() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& authority() const { return authority_; }

private:
    pid_t pid_ = -1;
    std::string authority_;
};

TEST(StudioOverTls, TheClientsSignInAndPostThroughNginxWithItsAuthorityTrusted) {
    service::Options o;
    o.data_dir = fresh_dir("tls-service");
    std::string error;
    auto service = service::Embedded::start(o, &error);
    ASSERT_TRUE(service) << error;
    const int port = free_port();
    Nginx nginx(fresh_dir("tls-nginx"), port, service->port());
    ASSERT_FALSE(nginx.authority().empty()) << "openssl could not make the certificates";
    // Up once its port answers (plain HTTP there gets nginx's 400).
    for (int i = 0; i < 200 && quorl::testing::send_and_hear(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n").empty(); ++i)
        std::this_thread::sleep_for(50ms);
    const std::string host = "https://127.0.0.1:" + std::to_string(port);

    Client ada(host, fresh_dir("tls-ada"), nginx.authority());
    ada.game().sign_in_as("Ada");
    ASSERT_TRUE(ada.wait_replies(2));
    ASSERT_TRUE(ada.game().signed_in()) << ada.reply(0).dump();
    ada.game().post_score("CgkQuorlQuizTotalPoints", 22.5);
    ASSERT_TRUE(ada.wait_replies(3));
    EXPECT_EQ(ada.reply(2)["ok"], true) << ada.reply(2).dump();
    ada.game().load_leaderboard("CgkQuorlQuizTotalPoints", 1, 100, 0);
    ASSERT_TRUE(ada.wait_replies(4));
    EXPECT_EQ(ada.reply(3)["entries"][0]["name"], "Ada") << ada.reply(3).dump();

    // Without the authority the certificate is not trusted: nothing is sent.
    Client stranger(host, fresh_dir("tls-stranger"));
    stranger.game().sign_in_as("Bola");
    ASSERT_TRUE(stranger.wait_replies(1));
    EXPECT_FALSE(stranger.game().signed_in());
    EXPECT_EQ(stranger.reply(0)["ok"], false) << stranger.reply(0).dump();
    EXPECT_NE(stranger.reply(0).value("error", "").find("certificate"), std::string::npos) << stranger.reply(0).dump();
}

}  // namespace
}  // namespace quorl::test
