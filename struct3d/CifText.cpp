// A CIF text read token by token.

#include "struct3d/CifText.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "struct3d/StructureSource.h"

namespace {

// The same four characters skipBlanksAndComments() passes over; word() relies on that to be sure
// of a non-empty word.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Printable characters other than the blank: all a bare word, a tag or a keyword may hold.
bool IsWordCharacter(char c)
{
    return c >= '!' && c <= '~';
}

// Tags and reserved words are ASCII; the locale (the program takes the user's) has no say.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length test comes first because SameCifTag() only matches texts of equal length.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameCifTag(text.substr(0, prefix.size()), prefix);
}

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

enum class TokenKind { DataBlock, Loop, Stop, Save, Tag, Value, End };

// The text is a view into the walked text, so a token must not outlive it.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text; // the block or frame name of DataBlock and Save; the raw value or tag
    std::size_t line = 0;
};

// Cuts the text into tokens with one token of lookahead. Position and line number only move
// forward, and peek() lets the walker see where a loop or pair ends without consuming what
// follows.
class Tokenizer {
public:
    Tokenizer(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    // Reads at most once until next() takes the token; the reference is invalid after that.
    const Token& peek()
    {
        if (!peeked_) peeked_ = read();
        return *peeked_;
    }

    Token next()
    {
        // Copied before the reset, which destroys the held token.
        const Token token = peek();
        peeked_.reset();
        return token;
    }

    [[noreturn]] void fail(std::size_t line, const std::string& what) const
    {
        throw StructureFormatError(CifLineMessage(source_, line, what));
    }

private:
    // Line ends count once each: LF, CR LF, or CR alone.
    void passLineEnd()
    {
        // Called with pos_ on a CR or LF. For CR LF the CR is passed first, so the pair counts as
        // one line.
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    // A ';' opens a text field only here; after a blank on the same line it begins a bare word.
    bool atLineStart(std::size_t pos) const { return pos == 0 || text_[pos - 1] == '\n' || text_[pos - 1] == '\r'; }

    void skipBlanksAndComments()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n' || c == '\r') {
                passLineEnd();
            } else if (c == ' ' || c == '\t') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
            } else {
                return;
            }
        }
    }

    // From a ';' opening a line to the next line opening with ';', both included.
    Token textField()
    {
        const std::size_t start = pos_;
        // Kept because line_ moves on with the field; both the value and the error for an unclosed
        // field name the opening line.
        const std::size_t line = line_;
        ++pos_;
        for (;;) {
            while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
            if (pos_ == text_.size()) fail(line, "text field opened by ';' is never closed");
            passLineEnd();
            // Only a ';' directly after a line end closes the field; one further along a line is
            // content.
            if (pos_ < text_.size() && text_[pos_] == ';') break;
        }
        ++pos_;
        if (pos_ < text_.size() && !IsBlank(text_[pos_])) fail(line_, "a blank expected after the ';' closing a text field");
        return {TokenKind::Value, text_.substr(start, pos_ - start), line};
    }

    // A quote ends at the same quote followed by a blank, '#' or the end; never past the line.
    Token quoted()
    {
        const std::size_t start = pos_;
        const char quote = text_[pos_++];
        for (;; ++pos_) {
            if (pos_ == text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                fail(line_, std::string("value opened by ") + quote + " is not closed on its line");
            if (text_[pos_] != quote) continue;
            // In 'a'b' the second quote is followed by b and stays part of the value; the third
            // closes it.
            if (pos_ + 1 == text_.size() || IsBlank(text_[pos_ + 1]) || text_[pos_ + 1] == '#') break;
        }
        ++pos_;
        return {TokenKind::Value, text_.substr(start, pos_ - start), line_};
    }

    // Reads a bare run of printable characters and classifies it as tag, reserved word or value.
    // Comments and opening quotes were handled before, so a '#' or quote inside the word is an
    // ordinary character.
    Token word()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordCharacter(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && !IsBlank(text_[pos_])) {
            char code[8];
            // The cast keeps bytes above 0x7F from being sign-extended, so the code stays at two
            // digits and fits the buffer.
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text_[pos_]));
            fail(line_, std::string("character ") + code + " is allowed only within quotes or text fields");
        }
        const std::string_view word = text_.substr(start, pos_ - start);
        // The word has at least one character here: read() stopped at a non-blank, and one that no
        // word may hold has just failed.
        if (word[0] == '_') {
            if (word.size() == 1) fail(line_, "a tag needs a name after '_'");
            return {TokenKind::Tag, word, line_};
        }
        if (word[0] == '$') fail(line_, "\"" + std::string(word) + "\": a value beginning with $ must be quoted");
        // Reserved words hold '_' as their fifth or seventh character; most values are spared the comparisons.
        const bool mayBeReserved = (word.size() >= 5 && word[4] == '_') || (word.size() >= 7 && word[6] == '_');
        if (!mayBeReserved) return {TokenKind::Value, word, line_};
        if (StartsWithIgnoringCase(word, "data_")) return {TokenKind::DataBlock, word.substr(5), line_};
        if (StartsWithIgnoringCase(word, "save_")) return {TokenKind::Save, word.substr(5), line_};
        // Treated as a data block without a name, so it ends the block before it and counts as a
        // block.
        if (SameCifTag(word, "global_")) return {TokenKind::DataBlock, {}, line_};
        if (SameCifTag(word, "loop_")) return {TokenKind::Loop, word, line_};
        if (SameCifTag(word, "stop_")) return {TokenKind::Stop, word, line_};
        // Exact matches have returned above, so what fails here has a tail, such as loop_x.
        for (std::string_view reserved : {"loop_", "global_", "stop_"})
            if (StartsWithIgnoringCase(word, reserved))
                fail(line_, "\"" + std::string(word) + "\" begins with a reserved word; quote it as a value");
        return {TokenKind::Value, word, line_};
    }

    Token read()
    {
        skipBlanksAndComments();
        if (pos_ == text_.size()) return {TokenKind::End, {}, line_};
        const char c = text_[pos_];
        // These tests must precede word(), which would accept ';' and quotes as plain characters.
        if (c == ';' && atLineStart(pos_)) return textField();
        if (c == '\'' || c == '"') return quoted();
        return word();
    }

    std::string_view text_;
    // A reference: the source name must live as long as the tokenizer.
    const std::string& source_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::optional<Token> peeked_;
};

// Walks blocks, frames, pairs and loops, and refuses what a CIF document cannot hold.
class Walker {
public:
    Walker(std::string_view text, const std::string& source, CifItemHandler& handler)
        : tokens_(text, source), handler_(handler)
    {
    }

    // An empty text, or one of blanks and comments only, is accepted without calling the handler.
    // Otherwise a block header must come first. Each case consumes its whole construct, so the
    // loop sees only the token that starts the next one.
    void walk()
    {
        Token token = tokens_.next();
        if (token.kind == TokenKind::End) return;
        if (token.kind != TokenKind::DataBlock) tokens_.fail(token.line, "a data block header (data_) expected");
        for (;; token = tokens_.next()) {
            switch (token.kind) {
            case TokenKind::DataBlock:
                openBlock(token);
                break;
            case TokenKind::Save:
                saveFrame(token);
                break;
            case TokenKind::Tag:
                pair(token);
                break;
            case TokenKind::Loop:
                loop(token);
                break;
            case TokenKind::Stop:
                // fail() never returns, so this case and the next need no break.
                tokens_.fail(token.line, "stop_ outside a loop");
            case TokenKind::Value:
                tokens_.fail(token.line, "value " + std::string(token.text.substr(0, 40)) + " belongs to no tag");
            case TokenKind::End:
                closeFrameOrFail(token.line);
                return;
            }
        }
    }

private:
    void openBlock(const Token& heading)
    {
        // A frame may not run over into the next block; the end of the text is checked the same
        // way.
        closeFrameOrFail(heading.line);
        ++blocks_;
        // Names are compared in lower case, so data_1ABC and data_1abc clash; blocks without a
        // name are exempt.
        if (!heading.text.empty() && !blockNames_.insert(LowerCase(heading.text)).second)
            tokens_.fail(heading.line, "data block " + std::string(heading.text) + " given twice");
        // Tags need to be unique only within their block.
        blockTags_.clear();
    }

    // save_name opens a frame, a bare save_ closes it; frames do not nest.
    void saveFrame(const Token& token)
    {
        if (token.text.empty()) {
            if (!inFrame_) tokens_.fail(token.line, "save_ closes no frame");
            inFrame_ = false;
            return;
        }
        if (inFrame_) tokens_.fail(token.line, "save frame opened inside the frame of line " + std::to_string(frameLine_));
        inFrame_ = true;
        frameLine_ = token.line;
        // Each frame has its own set, so its tags may repeat those of the block or of another
        // frame.
        frameTags_.clear();
    }

    void closeFrameOrFail(std::size_t line)
    {
        if (inFrame_)
            tokens_.fail(line, "save frame of line " + std::to_string(frameLine_) + " is not closed by save_");
    }

    // Decides what reaches the handler; everything else is still checked in full.
    bool inFirstBlock() const { return blocks_ == 1 && !inFrame_; }

    void noteTag(const Token& tag)
    {
        std::unordered_set<std::string>& tags = inFrame_ ? frameTags_ : blockTags_;
        if (!tags.insert(LowerCase(tag.text)).second) tokens_.fail(tag.line, "tag " + std::string(tag.text) + " given twice");
    }

    void pair(const Token& tag)
    {
        noteTag(tag);
        // Only peeks, so that the error names the tag's line rather than that of the following
        // token.
        if (tokens_.peek().kind != TokenKind::Value) tokens_.fail(tag.line, std::string(tag.text) + " has no value");
        const Token value = tokens_.next();
        if (inFirstBlock()) handler_.pair(tag.text, {value.text, value.line});
    }

    // Collects the tags, asks the handler once whether it wants the rows, then passes each row on
    // as its last value arrives. Faults in the row count show only at the end, so the handler may
    // already have received whole rows of a loop that then fails.
    void loop(const Token& start)
    {
        std::vector<std::string_view> tags;
        while (tokens_.peek().kind == TokenKind::Tag) {
            const Token tag = tokens_.next();
            noteTag(tag);
            tags.push_back(tag.text);
        }
        if (tags.empty()) tokens_.fail(start.line, "loop_ without tags");
        // Outside the first block the handler is not even asked.
        const bool wanted = inFirstBlock() && handler_.wantsLoop(tags, start.line);
        // One buffer serves all rows: the handler must copy the values it keeps, though their
        // views stay valid as long as the text.
        std::vector<CifValue> row(tags.size());
        std::size_t count = 0;
        std::size_t lastLine = start.line;
        while (tokens_.peek().kind == TokenKind::Value) {
            const Token value = tokens_.next();
            lastLine = value.line;
            // With three tags the fifth value has count 4 and falls in column 1, the second.
            const std::size_t column = count++ % tags.size();
            // Unwanted values are counted all the same, for the check below.
            if (!wanted) continue;
            row[column] = {value.text, value.line};
            if (column + 1 == tags.size()) handler_.row(row);
        }
        // Seven values under three tags leave one over and fail; a loop with no values at all
        // passes.
        if (count % tags.size() != 0)
            tokens_.fail(start.line, "the loop holds " + std::to_string(count) + " values up to line " +
                                         std::to_string(lastLine) + ", not whole rows of " + std::to_string(tags.size()) +
                                         " columns");
        // A stop_ directly after the values is optional and consumed here; anywhere else it
        // reaches walk() and fails.
        if (tokens_.peek().kind == TokenKind::Stop) tokens_.next();
    }

    Tokenizer tokens_;
    CifItemHandler& handler_;
    int blocks_ = 0;
    bool inFrame_ = false;
    std::size_t frameLine_ = 0;
    std::unordered_set<std::string> blockNames_;
    std::unordered_set<std::string> blockTags_;
    std::unordered_set<std::string> frameTags_;
};

} // namespace

std::string_view CifValue::text() const
{
    // Only the bare signs are null: a quoted '?' has its quotes in raw and yields the text ?.
    if (raw.empty() || isNull()) return {};
    if (raw.front() == '\'' || raw.front() == '"') return raw.substr(1, raw.size() - 2);
    if (raw.front() == ';' && raw.size() > 2) {
        // Between the opening ';' and the line end before the closing one.
        std::string_view inner = raw.substr(1, raw.size() - 2);
        // LF goes before CR, so that CR LF is removed whole: "ab", CR, LF becomes "ab". Only this
        // one line end is dropped; earlier ones belong to the value.
        if (!inner.empty() && inner.back() == '\n') inner.remove_suffix(1);
        if (!inner.empty() && inner.back() == '\r') inner.remove_suffix(1);
        return inner;
    }
    return raw;
}

void WalkCifText(std::string_view text, const std::string& source, CifItemHandler& handler)
{
    Walker(text, source, handler).walk();
}

std::string CifLineMessage(const std::string& source, std::size_t line, std::string_view what)
{
    std::string message = source;
    message.append(", line ").append(std::to_string(line)).append(": ").append(what);
    return message;
}

bool SameCifTag(std::string_view a, std::string_view b)
{
    // Comparing sizes first keeps std::equal from reading past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
