#pragma once

// The hushhouse program run as a child process, for the program's own tests: its standard input
// and output are pipes, its standard error is collected, and each test gets a data folder of its
// own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hh::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hushhouse-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class ProgramProcess {
public:
    // Starts HH_PROGRAM with `args`; with `keepDisplay`, on the tests' display (a window test).
    explicit ProgramProcess(const std::vector<std::string>& args, bool keepDisplay = false) {
        // A child that has gone away must fail a write, not kill the test.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> argv{HH_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            // The program under test never opens a window, even where the tests run under a
            // virtual display: `play` falls back to its headless demo and screenshots go offscreen.
            if (!keepDisplay) {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            execv(raw[0], raw.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }

    ~ProgramProcess() {
        CloseInput();
        if (pid_ > 0 && !status_) {
            // Give it the end of its input; stop it only if it will not end by itself.
            if (!WaitFor(std::chrono::seconds(30))) {
                kill(pid_, SIGKILL);
                int st = 0;
                waitpid(pid_, &st, 0);
            }
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    void Send(std::string_view line) {
        std::string text(line);
        text += '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    // The next line of its standard output; nothing at its end (or after 30 s without a line, so
    // that a program that stopped answering fails the test instead of hanging it).
    std::optional<std::string> ReadLine() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (outClosed_ || std::chrono::steady_clock::now() > deadline) return std::nullopt;
            Pump(100);
        }
    }

    // Sends one request line and parses the answer; a null JSON value when none came.
    nlohmann::json Ask(std::string_view line) {
        Send(line);
        auto answer = ReadLine();
        if (!answer) return nullptr;
        return nlohmann::json::parse(*answer);
    }

    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

    // Waits for the program to end (at most 30 s) and gives its exit status, -1 when it did not
    // end or was killed by a signal.
    int Wait() {
        CloseInput();
        if (!status_ && !WaitFor(std::chrono::seconds(30))) return -1;
        return *status_;
    }

    // Everything it wrote to standard output and not yet read as lines, up to its end.
    std::string RestOfOutput() {
        Wait();
        while (!outClosed_) Pump(100);
        return std::exchange(buffer_, {});
    }
    std::string ErrorOutput() {
        Wait();
        while (!errClosed_) Pump(100);
        return errors_;
    }

private:
    bool WaitFor(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            Pump(0);
            int st = 0;
            pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                return true;
            }
            Pump(20);
        }
        return false;
    }

    // Reads what is there on both outputs, so that neither pipe fills up and blocks the child.
    void Pump(int timeoutMs) {
        // A closed pipe would wake poll at once, over and over: leave it out.
        pollfd fds[2] = {{outClosed_ ? -1 : out_, POLLIN, 0}, {errClosed_ ? -1 : err_, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) <= 0) return;
        Drain(out_, buffer_, outClosed_);
        Drain(err_, errors_, errClosed_);
    }
    static void Drain(int fd, std::string& into, bool& closed) {
        if (closed) return;
        char chunk[65536];
        while (true) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n > 0) {
                into.append(chunk, static_cast<std::size_t>(n));
            } else {
                if (n == 0) closed = true;
                return;
            }
        }
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buffer_, errors_;
    bool outClosed_ = false, errClosed_ = false;
    std::optional<int> status_;
};

// A run of the program to its end, with what it wrote.
struct FinishedRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program with `args`, feeding it `input` and then the end of its input.
inline FinishedRun RunToEnd(const std::vector<std::string>& args, const std::string& input = {}) {
    ProgramProcess program(args);
    if (!input.empty()) program.Send(input);
    program.CloseInput();
    int status = program.Wait();
    std::string out = program.RestOfOutput();
    return {status, out, program.ErrorOutput()};
}

// The program's fixture content: two scenes and probes to poke at (tests/fixtures/content).
inline std::string FixtureContent() {
    return std::string(HH_SOURCE_ROOT) + "/tests/fixtures/content";
}

// The demo-script tests' content: a small gameplay scene at the house's build position, its
// level-1 variant, and a demo script for level 2 (tests/app/fixtures/demo_content).
inline std::string DemoContent() {
    return std::string(HH_SOURCE_ROOT) + "/tests/app/fixtures/demo_content";
}

}  // namespace hh::test
