// One row of a history list: the computer level, the result and the time of a stored game.
#pragma once

#include <string>

class ItemHistory {
public:
    // result: 1 win, 0 draw, anything else a loss.
    void Show(const std::string& level, int result, const std::string& time);

    // Result text with its colour markup, e.g. "<color=#FFCA00>Win</color>".
    static std::string ResultText(int result);
    static std::string ResultLabel(int result);
    static std::string ResultColor(int result);

    std::string txtLevel;
    std::string txtResult;
    std::string txtTime;
    int result = 0;
    // Position of the record in its list (what a press opens).
    int index = 0;
};
