// quorl-quiz [--headless] [--data-dir DIR] [--script FILE|-] [--seed N]
//            [--studio-host HOST[:PORT]] [--renderer auto|software|accelerated]
//            [--window WxH] [--social-origin URL] [--studio-authorities PEM]
// quorl-quiz --check-content [--reports FILE]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "platform/desktop/own_service.h"
#include "platform/file_storage.h"
#include "platform/public_host.h"
#include "quiz/content_check.h"
#include "quiz/report_review.h"
#include "shell/desktop_shell.h"
#include "shell/driver.h"
#include "shell/headless_shell.h"

using namespace quorl;

namespace {

struct Options {
    bool headless = false;
    bool check_content = false;
    std::string reports;  // with --check-content: an export of players' reports
    std::string data_dir, script, studio_host, social_origin, studio_authorities;
    std::optional<std::uint64_t> seed;
    RendererChoice renderer = RendererChoice::Auto;
    int window_w = 0, window_h = 0;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "quorl-quiz: %s\n"
                 "usage: quorl-quiz [--headless] [--data-dir DIR] [--script FILE|-] [--seed N]\n"
                 "                  [--studio-host HOST[:PORT]] [--renderer auto|software|accelerated]\n"
                 "                  [--window WxH] [--social-origin URL] [--studio-authorities PEM]\n"
                 "                  | --check-content [--reports FILE]\n",
                 why);
    return 2;
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--check-content") {
            o.check_content = true;
        } else if (a == "--data-dir" || a == "--script" || a == "--studio-host" || a == "--seed" ||
                   a == "--renderer" || a == "--window" || a == "--social-origin" || a == "--reports" ||
                   a == "--studio-authorities") {
            const char* v = value();
            if (!v) return error = a + " needs a value", false;
            if (a == "--data-dir") o.data_dir = v;
            if (a == "--script") o.script = v;
            if (a == "--studio-host") o.studio_host = v;
            if (a == "--social-origin") o.social_origin = v;
            if (a == "--reports") o.reports = v;
            if (a == "--studio-authorities") o.studio_authorities = v;
            if (a == "--seed") {
                char* end = nullptr;
                unsigned long long n = std::strtoull(v, &end, 10);
                if (!*v || *end) return error = "--seed needs a whole number", false;
                o.seed = n;
            }
            if (a == "--renderer") {
                std::string r = v;
                if (r == "auto") o.renderer = RendererChoice::Auto;
                else if (r == "software") o.renderer = RendererChoice::Software;
                else if (r == "accelerated") o.renderer = RendererChoice::Accelerated;
                else return error = "--renderer is auto, software or accelerated", false;
            }
            if (a == "--window" && std::sscanf(v, "%dx%d", &o.window_w, &o.window_h) != 2)
                return error = "--window needs WxH", false;
        } else {
            return error = "unknown argument " + a, false;
        }
    }
    if (!o.reports.empty() && !o.check_content) return error = "--reports goes with --check-content", false;
    return true;
}

std::string default_data_dir() {
    char* pref = SDL_GetPrefPath("", "quorl-quiz");
    if (!pref) return "";
    std::string dir = pref;
    SDL_free(pref);
    return dir;
}

// The entries players reported, from the studio's export, the most reported
// first; then the banks are checked as ever. A file that is no export stops
// here, with the reason.
bool review_reports(const std::string& file, Storage& content) {
    FileRead f = read_plain_file(file, 16 << 20);
    std::string error;
    std::optional<std::vector<EntryReports>> entries;
    if (f.status == FileRead::Status::Read) entries = read_report_export(f.bytes, error);
    else error = f.status == FileRead::Status::Missing ? "no such file" : f.why;
    if (!entries) {
        std::fprintf(stderr, "quorl-quiz: %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    std::vector<QuestionBank> banks;
    for (const BankFile& b : kBankFiles) {
        std::vector<std::string> errors;
        if (auto text = content.read(b.file)) banks.push_back(parse_bank(*text, errors));
    }
    for (const auto& line : report_review_lines(*entries, banks)) std::printf("%s\n", line.c_str());
    std::printf("\n");
    return true;
}

// Checks the question banks and pictures; prints each problem on a line.
int check_content_command(const std::string& reports) {
    TTF_Init();
    SdlFonts fonts(default_font_dir());
    if (!fonts.ok()) {
        std::fprintf(stderr, "quorl-quiz: the Roboto fonts are needed to measure the questions\n");
        return 1;
    }
    ContentPaths paths = default_content_paths();
    ContentStorage content(paths);
    if (!reports.empty() && !review_reports(reports, content)) return 1;
    std::vector<std::string> problems = check_content(content, fonts);
    for (const auto& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu problems in 7 banks and 110 pictures\n", problems.size());
    return problems.empty() ? 0 : 1;
}

// With no --studio-host the desktop game runs the studio service itself, on a
// loopback port kept per data folder, with its SQLite file there too. Without
// it the game still plays; only its online extras stay silent.
std::unique_ptr<OwnService> bind_own_service(Settings& settings, const std::string& data_dir) {
    std::string error;
    auto own = OwnService::bind(data_dir, &error);
    if (!own) {
        std::fprintf(stderr, "quorl-quiz: the studio service did not start: %s\n", error.c_str());
        return nullptr;
    }
    settings.studio_web_host = "127.0.0.1:" + std::to_string(own->port());
    return own;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) return usage(error.c_str());
    if (o.check_content) return check_content_command(o.reports);
    if (o.data_dir.empty()) o.data_dir = default_data_dir();
    if (o.data_dir.empty() || !make_dirs(o.data_dir)) {
        std::fprintf(stderr, "quorl-quiz: cannot use the data folder '%s'\n", o.data_dir.c_str());
        return 1;
    }
    // One game at a time on a data folder: a second one would write its own
    // progress over the first one's. It still starts, to say so, and keeps
    // nothing. A folder that cannot be locked at all is played as before.
    std::unique_ptr<FolderLock> lock;
    std::string why;
    bool folder_in_use = FolderLock::take(o.data_dir, lock, &why) == FolderLock::Outcome::InUse;
    if (folder_in_use)
        std::fprintf(stderr, "quorl-quiz: another game is using the data folder '%s'; this one saves nothing\n",
                     o.data_dir.c_str());
    else if (!lock)
        std::fprintf(stderr, "quorl-quiz: the data folder cannot be locked (%s)\n", why.c_str());

    Settings settings;
    if (!o.studio_host.empty()) settings.studio_web_host = o.studio_host;
    if (!settings.public_studio_host.empty() && !public_host(settings.public_studio_host))
        std::fprintf(stderr, "quorl-quiz: the built-in public studio host %s is not one others can reach; "
                     "shares name no studio host\n", settings.public_studio_host.c_str());
    // A stand-in of the social network serves both its dialogs and its tokens.
    if (!o.social_origin.empty()) settings.social_dialog_origin = settings.social_graph_origin = o.social_origin;

    std::ifstream file;
    std::istream* script = nullptr;
    if (o.script == "-") {
        script = &std::cin;
    } else if (!o.script.empty()) {
        file.open(o.script);
        if (!file) {
            std::fprintf(stderr, "quorl-quiz: cannot read script %s\n", o.script.c_str());
            return 1;
        }
        script = &file;
    }

    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    int status;
    if (o.headless) {
        HeadlessShell shell({o.data_dir, o.seed, settings, folder_in_use});
        if (!shell.fonts_ok()) std::fprintf(stderr, "quorl-quiz: Roboto fonts not found\n");
        status = 0;
        if (script) {
            Driver driver(shell, stdout, stderr);
            status = driver.run(*script) ? 0 : 1;
        }
    } else {
        std::unique_ptr<OwnService> own_service;
        // A folder in use is the other game's: its port file stays as it kept it.
        if (o.studio_host.empty()) own_service = bind_own_service(settings, folder_in_use ? "" : o.data_dir);
        DesktopOptions desktop{o.data_dir, o.seed, settings, o.renderer, o.window_w, o.window_h, {}, {}};
        desktop.folder_in_use = folder_in_use;
        desktop.studio_authorities = o.studio_authorities;
        // Its libraries and its store load while the player looks at the first
        // frame. The other game's service has the store: this one's port only
        // keeps the requests of a game that keeps nothing on this computer.
        if (own_service) desktop.own = own_service->origin();
        if (own_service && !folder_in_use) {
            service::Options so;
            so.data_dir = o.data_dir;
            desktop.after_first_present = [&own_service, so] { own_service->start(so); };
        }
        status = run_desktop(desktop, script);
    }
    TTF_Quit();
    IMG_Quit();
    return status;
}
