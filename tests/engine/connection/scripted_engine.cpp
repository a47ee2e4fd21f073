// A scripted UCI engine for the engine connection tests.
//
// The script comes from the file named by SCRIPTED_ENGINE_SCRIPT, or from the text in
// SCRIPTED_ENGINE_SCRIPT_TEXT (rules separated by new lines). One rule per line:
//
//   [n] trigger =>  action | action | ...     (the rule may be used any number of times)
//   [n] trigger =>1 action | ...              (used once, then skipped)
//
// `trigger` is "@start" (run at launch) or a prefix of the received line; the first matching
// rule that is still usable applies. The optional "[n]" restricts a rule to the n-th launch
// (launches are counted in the record file's companion SCRIPTED_ENGINE_LOG.starts). An action
// is a line to print, or one of:
//   @sleep N        wait N ms            @crash        abort (SIGABRT)
//   @exit N         exit with status N   @bom          print "Unknown command: " BOM "uci"
//   @ignoreterm     ignore SIGTERM       @flood N text print `text` N times
//   @stderr text    print text on standard error
//   @crlf text      print text ended by CR LF
//   @noeol N text   print text N times with no line end in between, then one line end
//   @endless stdout|stderr text   print text forever, never a line end (the engine reads no
//                   more input)
//   @ticker N text  from now on print the line every N ms, while reading input as before
// Without a script it is a minimal engine answering uci, isready and go (bestmove e7e5).
// Every line received is appended to the file named by SCRIPTED_ENGINE_LOG, preceded at launch
// by "#start n". The engine ends at the end of its input or on "quit".

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Rule {
    int launch = 0;  // 0: every launch
    std::string trigger;
    bool once = false;
    bool used = false;
    std::vector<std::string> actions;
};

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<Rule> Parse(const std::string& text) {
    std::vector<Rule> rules;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        Rule r;
        if (line[0] == '[') {
            auto close = line.find(']');
            if (close == std::string::npos) continue;
            r.launch = std::atoi(line.substr(1, close - 1).c_str());
            line = Trim(line.substr(close + 1));
        }
        auto arrow = line.find("=>");
        if (arrow == std::string::npos) continue;
        r.trigger = Trim(line.substr(0, arrow));
        std::string rest = line.substr(arrow + 2);
        if (!rest.empty() && rest[0] == '1') {
            r.once = true;
            rest = rest.substr(1);
        }
        std::size_t start = 0;
        for (;;) {
            auto bar = rest.find(" | ", start);
            std::string action =
                Trim(rest.substr(start, bar == std::string::npos ? bar : bar - start));
            if (!action.empty()) r.actions.push_back(action);
            if (bar == std::string::npos) break;
            start = bar + 3;
        }
        rules.push_back(r);
    }
    return rules;
}

// Whole lines only, also while a ticker prints from its own thread.
void Say(const std::string& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    const std::string text = line + '\n';
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void Run(const std::vector<std::string>& actions) {
    for (const auto& a : actions) {
        std::istringstream words(a);
        std::string cmd;
        words >> cmd;
        if (cmd == "@sleep") {
            int ms = 0;
            words >> ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        } else if (cmd == "@crash") {
            std::abort();
        } else if (cmd == "@exit") {
            int code = 0;
            words >> code;
            std::exit(code);
        } else if (cmd == "@bom") {
            Say("Unknown command: \xEF\xBB\xBFuci");
        } else if (cmd == "@ignoreterm") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (cmd == "@flood") {
            int n = 0;
            words >> n;
            std::string text;
            std::getline(words, text);
            text = Trim(text);
            for (int i = 0; i < n; ++i) std::fprintf(stdout, "%s\n", text.c_str());
            std::fflush(stdout);
        } else if (cmd == "@crlf") {
            std::string text;
            std::getline(words, text);
            std::fprintf(stdout, "%s\r\n", Trim(text).c_str());
            std::fflush(stdout);
        } else if (cmd == "@noeol") {
            int n = 0;
            words >> n;
            std::string text;
            std::getline(words, text);
            text = Trim(text);
            for (int i = 0; i < n; ++i) std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        } else if (cmd == "@endless") {
            std::string stream, text;
            words >> stream;
            std::getline(words, text);
            text = Trim(text);
            // Large writes, as fast as the pipe takes them.
            std::string block;
            while (block.size() < 65536) block += text;
            const int fd = stream == "stderr" ? 2 : 1;
            for (;;) {
                if (::write(fd, block.data(), block.size()) < 0) std::exit(1);
            }
        } else if (cmd == "@ticker") {
            int ms = 0;
            words >> ms;
            std::string text;
            std::getline(words, text);
            std::thread([ms, text = Trim(text)] {
                for (;;) {
                    Say(text);
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                }
            }).detach();
        } else if (cmd == "@stderr") {
            std::string text;
            std::getline(words, text);
            std::fprintf(stderr, "%s\n", Trim(text).c_str());
            std::fflush(stderr);
        } else {
            Say(a);
        }
    }
}

}  // namespace

int main() {
    std::string script;
    if (const char* file = std::getenv("SCRIPTED_ENGINE_SCRIPT")) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        script = ss.str();
    } else if (const char* text = std::getenv("SCRIPTED_ENGINE_SCRIPT_TEXT")) {
        script = text;
    } else {
        script = "uci => id name Scripted | uciok\nisready => readyok\ngo => bestmove e7e5\n";
    }
    std::vector<Rule> rules = Parse(script);

    std::ofstream record;
    int launch = 1;
    if (const char* log = std::getenv("SCRIPTED_ENGINE_LOG")) {
        std::string starts = std::string(log) + ".starts";
        {
            std::ifstream in(starts);
            int n = 0;
            if (in >> n) launch = n + 1;
        }
        std::ofstream(starts, std::ios::trunc) << launch << "\n";
        record.open(log, std::ios::app);
        record << "#start " << launch << std::endl;
    }

    auto apply = [&](const std::string& line) {
        for (auto& r : rules) {
            if (r.launch != 0 && r.launch != launch) continue;
            if (r.once && r.used) continue;
            if (line.rfind(r.trigger, 0) != 0) continue;
            if (r.trigger == "@start" && line != "@start") continue;
            r.used = true;
            Run(r.actions);
            return;
        }
    };
    apply("@start");
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (record.is_open()) record << line << std::endl;
        if (line == "quit") break;
        apply(line);
    }
    return 0;
}
