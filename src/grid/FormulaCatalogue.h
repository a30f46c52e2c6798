#pragma once
// The formula wizard's function catalogue: eight categories of worksheet-function help texts,
// each text four parts separated by carriage returns (name line, description, parameters with
// tab-separated entries, tab-separated examples), and the text work of the wizard's pages.

#include <memory>
#include <string>
#include <vector>

// One category of the catalogue.
struct CaFunction
{
    std::vector<std::string> functions; // catalogue texts, in order
    std::string name;
};

// Appends the eight categories, in order, to the catalogue (211 texts in all).
void AppendFormulaCatalogue(std::vector<std::unique_ptr<CaFunction>>& catalogue);

// The name line as the function list shows it: the text before its first carriage return.
std::string FunctionNameLine(const std::string& text);
// The description line: after the first carriage return up to the next one.
std::string FunctionDescription(const std::string& text);
// The parameter names of the name line: the part inside its first parentheses split at ",",
// blanks and brackets removed, empty pieces dropped.
std::vector<std::string> FunctionParameterNames(const std::string& text);
// The function-help box text: name line, description, "Examples:" and the examples; line breaks
// and tabs as CR LF.
std::string FunctionHelpText(const std::string& text);
// The parameter-description box text: the parameter paragraph, tabs as CR LF.
std::string FunctionParameterHelp(const std::string& text);
// The function name of a text: its name line up to the first "(".
std::string FunctionNameOf(const std::string& text);
// The formula without "=": name, " (", the values joined by ",", ")".
std::string JoinFormulaText(const std::string& name, const std::vector<std::string>& values);
// The reference text of a block of 1-based rows and columns: "C4" for one cell, "A1..B4" for a
// block; a block reaching past column Z writes both corners as "R4C27".
std::string RangeReferenceText(int top, int left, int bottom, int right);
