/*
 * Turns a stored result number into the label, colour and markup of a history row, then fills the
 * row. A result of -1, like any value other than 1 or 0, reads "Lose" in red.
 */
#include "history/ItemHistory.h"

std::string ItemHistory::ResultLabel(int result) {
    if (result == 1) return "Win";
    if (result == 0) return "Draw";
    return "Lose";
}

std::string ItemHistory::ResultColor(int result) {
    if (result == 1) return "#FFCA00";
    if (result == 0) return "#4F668C";
    return "#d21c3a";
}

std::string ItemHistory::ResultText(int result) {
    return "<color=" + ResultColor(result) + ">" + ResultLabel(result) + "</color>";
}

void ItemHistory::Show(const std::string& level, int resultValue, const std::string& time) {
    txtLevel = level;
    result = resultValue;
    txtResult = ResultText(resultValue);
    txtTime = time;
}
