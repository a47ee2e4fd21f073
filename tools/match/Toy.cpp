// pawnwick-toy: the simplest UCI players, used as the bottom anchors of the strength ladder.
//   pawnwick-toy random   plays a uniformly random legal move
//   pawnwick-toy greedy   takes the biggest piece it can (1 ply, material only), else random
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "opponent/MoveGen.h"
#include "opponent/Position.h"

using namespace Opponent;

// Reads UCI commands from standard input a line at a time and answers without searching. A
// position command resets the board and replays the listed moves, and go then picks a move from
// that board. The board is the only game state kept between commands.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "random";
    std::mt19937_64 rng(std::random_device{}());
    Position pos;
    std::string line;
    const int value[6] = {1, 3, 3, 5, 9, 0};
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd == "uci") {
            std::cout << "id name pawnwick-toy " << mode << "\nuciok" << std::endl;
        } else if (cmd == "isready") {
            std::cout << "readyok" << std::endl;
        } else if (cmd == "position") {
            std::string word, fen;
            in >> word;
            if (word == "fen") {
                while (in >> word && word != "moves") fen += word + " ";
                // A FEN that setFen refuses is replaced by the start position.
                if (!pos.setFen(fen)) pos.setFen(Position::startFen());
            } else {
                pos.setFen(Position::startFen());
                in >> word;
            }
            // Both branches have already consumed the word "moves". Replay stops at the first word
            // that gives no move, since later ones build on it.
            while (in >> word) {
                Move m = pos.parseUci(word);
                if (m == MOVE_NONE) break;
                pos.makeMove(m);
            }
        } else if (cmd == "go") {
            MoveList list;
            generateLegal(pos, list);
            Move best = MOVE_NONE;
            if (list.size()) {
                // In greedy mode this pick stands when no move gains anything.
                best = list.moves[rng() % uint64_t(list.size())];
                if (mode == "greedy") {
                    int bestGain = 0;
                    for (Move m : list) {
                        int victim = pos.pieceOn(moveTo(m));
                        int gain = victim == NO_PIECE ? 0 : value[pieceType(victim)];
                        // Promotion gives up the pawn: taking a rook while becoming a queen gains
                        // 5 + 9 - 1 = 13.
                        if (moveKind(m) == PROMOTION) gain += value[movePromo(m)] - 1;
                        // Equal positive gains are settled by a coin flip; a zero gain never
                        // replaces the random pick.
                        if (gain > bestGain || (gain == bestGain && gain > 0 && rng() % 2)) {
                            bestGain = gain;
                            best = m;
                        }
                    }
                }
            }
            std::cout << "bestmove " << moveToUci(best) << std::endl;
        } else if (cmd == "quit") {
            break;
        }
    }
    return 0;
}
