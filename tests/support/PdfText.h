#pragma once
// PDF files read back with poppler's tools: a command's output, the words of pdftotext -bbox
// with their pages and boxes, and pdfinfo's page count.

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// A command's standard output; empty when it did not run.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// One word of pdftotext -bbox: its page (1-based), its box in points and its text.
struct PdfWord
{
    int page;
    double xMin, yMin, xMax, yMax;
    std::string text;
};

inline std::vector<PdfWord> ReadPdfWords(const std::string& pdf)
{
    const std::string html = CommandOutput("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::vector<PdfWord> words;
    int page = 0;
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

// The pages pdfinfo counts; 0 when the file is not a readable PDF.
inline int PdfPages(const std::string& pdf)
{
    const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    std::smatch m;
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : 0;
}
