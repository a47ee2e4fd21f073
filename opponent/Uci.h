// The UCI front end: reads commands, runs searches on a worker thread, writes replies.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "opponent/Nnue.h"
#include "opponent/Position.h"
#include "opponent/Search.h"

namespace Opponent {

class UciEngine {
public:
    using Output = std::function<void(const std::string&)>;

    explicit UciEngine(Output out);
    ~UciEngine();

    // Handles one input line; returns false after "quit".
    bool handleLine(std::string line);
    // Stops any search and waits for its best move to be written.
    void shutdown();
    // End of input: lets a bounded search finish, stops an endless one.
    void finishInput();
    // Waits until the running search (if any) has written its best move.
    void waitForSearch();

    const Position& position() const { return pos_; }
    // The Elo that limited-strength play aims at.
    int limitElo() const { return elo_; }

private:
    void send(const std::string& line);
    void cmdUci();
    void cmdSetOption(const std::string& args);
    void cmdPosition(const std::string& args);
    void cmdGo(const std::string& args);
    void cmdPerft(int depth, bool bulk);
    void cmdBench();
    void stopSearch();
    void joinWorker();
    void setEvalFile(const std::string& path);
    // The net searches use now: null when switched off or none could be loaded.
    const Nnue::Network* activeNet() const { return useNnue_ ? net_.get() : nullptr; }

    Output out_;
    std::mutex outMutex_;
    Position pos_;
    Searcher searcher_;
    std::thread worker_;
    std::mutex stateMutex_;
    std::atomic<bool> endless_{false};
    bool firstLine_ = true;
    bool positionRefused_ = false;

    // Options.
    int hashMb_ = 32;
    bool ponder_ = false;
    int multiPV_ = 1;
    int moveOverhead_ = 30;
    bool useNnue_ = true;
    std::unique_ptr<Nnue::Network> net_;
    bool limitStrength_ = false;
    int elo_;
    uint64_t gameSeed_;
    int gameCounter_ = 0;
};

}  // namespace Opponent
