/*
 * Builds a seeded vocabulary of 3000 lowercase words and joins random picks from it; the repeated
 * words are what compresses.
 */
#pragma once
// Text of made-up words, compressible about as much as notes are.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> RandomWords(std::size_t size, unsigned seed)
{
    // The same seed and size give the same bytes on every run.
    std::mt19937 rng(seed);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 3000; ++i) {
        std::string word(2 + rng() % 9, ' ');
        for (char& c : word)
            c = char('a' + rng() % 26);
        vocabulary.push_back(word + ' ');
    }
    std::vector<std::uint8_t> out;
    while (out.size() < size) {
        const std::string& word = vocabulary[rng() % vocabulary.size()];
        out.insert(out.end(), word.begin(), word.end());
    }
    // The last word may overshoot, so the text can end mid-word.
    out.resize(size);
    return out;
}
