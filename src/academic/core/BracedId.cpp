/*
 * Adds or strips enclosing braces; a text counts as braced only when it is at least two characters
 * long, so a lone brace stays.
 */
#include "academic/core/BracedId.h"

namespace zt {

namespace {

bool isBraced(const std::string& text)
{
    return text.size() >= 2 && text.front() == '{' && text.back() == '}';
}

}  // namespace

std::string BracedId::braced(const std::string& text)
{
    if (text.empty() || isBraced(text))
        return text;
    return "{" + text + "}";
}

std::string BracedId::bare(const std::string& text)
{
    return isBraced(text) ? text.substr(1, text.size() - 2) : text;
}

}  // namespace zt
