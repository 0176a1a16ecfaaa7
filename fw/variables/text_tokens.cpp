/*
 * Replaces bracketed tokens in a text with values from events, translation lines, parameters and
 * variables. ConvertTokens makes one TokenConverter per text, runs the event kinds once, repeats
 * Pass until nothing changes or the pass limit is reached, and finally hands the text to the
 * runtime's custom tokens. ReplaceKind does the scanning and copying for each kind, while a
 * resolver lambda turns the token's inner text into a value, or into nullopt to leave the token as
 * written. The converter also holds the size limit and a flag that stays set once a replacement
 * has been refused.
 */
#include "fw/variables/text_tokens.h"

#include <optional>
#include <string_view>
#include <utility>

#include "engine/object.h"
#include "fw/actions/action_parameter.h"
#include "fw/content/scene_ref.h"
#include "fw/core/event_manager.h"
#include "fw/core/fw_debug.h"
#include "fw/core/kick_starter.h"
#include "fw/core/saved_text.h"
#include "fw/variables/line_text_port.h"
#include "fw/variables/local_variables.h"
#include "fw/variables/parameter_variables.h"
#include "fw/variables/runtime_variables.h"
#include "fw/variables/variables.h"
#include "fw/variables/variables_core.h"

namespace fw::AdvGame {

namespace {

using Replacement = std::optional<std::string>;

bool ParseNumber(std::string_view text, int& out) {
    return SavedText::TryParseInt(text, out);
}

// The start of a text, for messages about it.
std::string Excerpt(const std::string& text) {
    constexpr std::size_t kShown = 60;
    return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

// Holds what the resolvers of one conversion need. The locals and parameters are kept as plain
// pointers and not owned, so both must outlive the converter.
class TokenConverter {
  public:
    TokenConverter(int language, LocalVariables* localVariables,
                   const std::vector<ActionParameter>* parameters, std::size_t limit)
        : language_(language), localVariables_(localVariables), parameters_(parameters), limit_(limit) {}

    bool overflowed() const { return overflowed_; }

    // Replaces every token `opening` + value + "]" whose value resolves. True when the text changed.
    template <class Resolve>
    bool ReplaceKind(std::string& text, std::string_view opening, Resolve&& resolve) {
        std::size_t at = text.find(opening);
        // Leaves before anything is built, so a text without this kind of token is not copied.
        if (at == std::string::npos) return false;

        std::string out;
        // Everything in `text` before this position is already represented in `out`. Tokens left
        // as written do not move it; they are copied later, together with the plain text around
        // them.
        std::size_t copyFrom = 0;
        bool replacedAny = false;
        bool changed = false;
        // One resolution per distinct token: every occurrence of a token shows the same value.
        std::vector<std::pair<std::string, Replacement>> resolved;

        for (; at != std::string::npos; at = text.find(opening, at)) {
            std::size_t valueStart = at + opening.size();
            std::size_t close = text.find(']', valueStart);
            if (close == std::string::npos) break;  // no later token of any kind can close either
            // An empty value, as in "[var:]", is not offered to the resolver.
            if (close == valueStart) {
                at = valueStart;
                continue;
            }
            std::string value = text.substr(valueStart, close - valueStart);
            const Replacement* replacement = nullptr;
            for (const auto& entry : resolved)
                if (entry.first == value) replacement = &entry.second;
            if (!replacement) {
                // Failed lookups are stored too, as nullopt, so an unknown token that occurs
                // several times is looked up once per call. The pointer is taken only after the
                // insertion, since growing the vector may move its entries.
                resolved.emplace_back(value, resolve(std::string_view(value)));
                replacement = &resolved.back().second;
            }
            if (!*replacement) {
                // Not a token after all; one may still start inside it ("[var:[var:3]").
                at = valueStart;
                continue;
            }
            const std::string& with = **replacement;
            // The length the text would have if this were the last replacement: what is built, the
            // gap before the token, the value, and the rest. For "ab[var:1]cd" with the value
            // "xyz" and nothing built yet, that is 0 + 2 + 3 + 2 = 7.
            std::size_t projected = out.size() + (at - copyFrom) + with.size() + (text.size() - close - 1);
            if (projected > limit_) {
                overflowed_ = true;
                // Only this token is passed over; a later one with a shorter value may still fit.
                at = close + 1;
                continue;
            }
            // Compares the value with the whole token, brackets included. Putting in a value equal
            // to its token counts as a replacement but not as a change, so it does not ask for
            // another pass.
            if (with.size() != close + 1 - at || text.compare(at, close + 1 - at, with) != 0) changed = true;
            out.append(text, copyFrom, at - copyFrom);
            out += with;
            copyFrom = close + 1;
            replacedAny = true;
            // Scanning goes on behind the token in the old text, so tokens inside the inserted
            // value are not seen by this call. A later kind or the next pass picks them up.
            at = close + 1;
        }
        if (!replacedAny) return false;
        // Adds the tail after the last replacement, including any tokens that were left as
        // written.
        out.append(text, copyFrom, std::string::npos);
        text.swap(out);
        return changed;
    }

    // One pass over every kind; true when the text changed.
    bool Pass(std::string& text) {
        bool changed = false;
        // The |= form runs its right side whatever `changed` holds, so one kind's success does not
        // skip the next. Each kind works on the text left by the one before: a line containing
        // "[var:2]" can have it replaced in the same pass.
        changed |= ReplaceKind(text, "[line:", [this](std::string_view v) -> Replacement {
            int id = 0;
            if (!ParseNumber(v, id)) return std::nullopt;
            engine::Object* gameEngine = KickStarter::gameEngine();
            auto* lines = gameEngine ? gameEngine->GetComponent<LineTextPort>() : nullptr;
            std::string lineText;
            if (!lines || !lines->GetLineText(id, language_, lineText)) return std::nullopt;
            return lineText;
        });
        // Without parameters these three kinds are not searched for at all, and their tokens stay
        // in the text.
        if (parameters_) {
            changed |= ReplaceKind(text, "[param:", [this](std::string_view v) -> Replacement {
                const ActionParameter* p = Parameter(v);
                if (!p) return std::nullopt;
                return p->GetValueAsString();
            });
            changed |= ReplaceKind(text, "[paramval:", [this](std::string_view v) -> Replacement {
                const ActionParameter* p = Parameter(v);
                if (!p) return std::nullopt;
                switch (p->parameterType) {
                    case ParameterType::GlobalVariable:
                    case ParameterType::LocalVariable:
                    case ParameterType::ComponentVariable: {
                        GVar* variable = ParameterVariable(*p, localVariables_);
                        // A variable parameter whose variable is not found leaves the token as
                        // written; it does not fall back to the parameter's own text.
                        if (!variable) return std::nullopt;
                        return variable->GetValue(language_);
                    }
                    default:
                        return p->GetValueAsString();
                }
            });
            changed |= ReplaceKind(text, "[paramlabel:", [this](std::string_view v) -> Replacement {
                const ActionParameter* p = Parameter(v);
                if (!p) return std::nullopt;
                return p->GetLabel();
            });
        }
        // Shared by the two spellings below. The search is case-sensitive, so "[VAR:1]" matches
        // neither.
        auto global = [this](std::string_view v) -> Replacement {
            int id = 0;
            if (!ParseNumber(v, id)) return std::nullopt;
            GVar* variable = GlobalVariables::GetVariable(id, true);
            if (!variable) return std::nullopt;
            return variable->GetValue(language_);
        };
        changed |= ReplaceKind(text, "[var:", global);
        changed |= ReplaceKind(text, "[Var:", global);
        changed |= ReplaceKind(text, "[localvar:", [this](std::string_view v) -> Replacement {
            int id = 0;
            if (!ParseNumber(v, id)) return std::nullopt;
            GVar* variable = LocalVariables::GetVariable(id, localVariables_);
            if (!variable) return std::nullopt;
            return variable->GetValue(language_);
        });
        changed |= ReplaceKind(text, "[compvar:", [this](std::string_view v) -> Replacement {
            // Split at the first colon: "12:3" means variable 3 on the object with constant ID 12.
            // A constant ID of 0 is refused before any object is searched for.
            std::size_t colon = v.find(':');
            if (colon == std::string_view::npos) return std::nullopt;
            int constantID = 0, id = 0;
            if (!ParseNumber(v.substr(0, colon), constantID) || constantID == 0 ||
                !ParseNumber(v.substr(colon + 1), id))
                return std::nullopt;
            engine::Object* object = FindObjectByConstantID(constantID);
            auto* variables = object ? object->GetComponent<Variables>() : nullptr;
            GVar* variable = variables ? variables->GetVariable(id) : nullptr;
            if (!variable) return std::nullopt;
            return variable->GetValue(language_);
        });
        return changed;
    }

  private:
    const ActionParameter* Parameter(std::string_view v) const {
        int id = 0;
        if (!ParseNumber(v, id)) return nullptr;
        // The cast only fits the pointer type passed to the lookup. The result is returned as
        // const, so the resolvers read the parameter without changing it.
        return GetParameterWithID(const_cast<std::vector<ActionParameter>*>(parameters_), id);
    }

    int language_;
    LocalVariables* localVariables_;
    const std::vector<ActionParameter>* parameters_;
    std::size_t limit_;
    bool overflowed_ = false;
};

}  // namespace

std::string ConvertTokens(const std::string& text) {
    return ConvertTokens(text, variables_core::kOriginalLanguage, nullptr, nullptr);
}

std::string ConvertTokens(const std::string& text, int languageNumber) {
    return ConvertTokens(text, languageNumber, nullptr, nullptr);
}

std::string ConvertTokens(const std::string& text, int languageNumber, LocalVariables* localVariables,
                          const std::vector<ActionParameter>* parameters) {
    if (text.empty()) return text;
    std::string out = text;
    // The limit is set once from the text as given, so event tokens and all passes draw on the
    // same allowance: a text of 100 characters may reach 100 + 65536 = 65636.
    TokenConverter converter(languageNumber, localVariables, parameters, text.size() + kMaxTokenGrowth);
    RuntimeVariables* runtime = variables_core::Runtime();

    if (runtime) {
        if (EventManager* events = variables_core::Events()) {
            // This runs before the passes, so tokens inside an event's answer are still expanded
            // by them. An event token that first appears through a pass is not sent to the event.
            for (const std::string& key : runtime->textEventTokenKeys) {
                if (key.empty()) continue;
                converter.ReplaceKind(out, "[" + key + ":", [&](std::string_view value) -> Replacement {
                    return events->Call_OnRequestTextTokenReplacement(key, std::string(value));
                });
            }
        }
    }

    int passes = 0;
    // Starts true so that the first pass runs. A plain value takes two passes: one puts it in, and
    // the second finds nothing to change and ends the loop.
    bool changed = true;
    while (changed && passes < kMaxTokenPasses) {
        changed = converter.Pass(out);
        ++passes;
    }
    // Still true only when the last permitted pass changed the text; a loop ended by a pass
    // without changes leaves it false.
    if (changed)
        FWDebug::LogWarning("Stopped replacing text tokens after " + std::to_string(kMaxTokenPasses) +
                            " passes: a value seems to contain its own token, in '" + Excerpt(text) + "'");
    if (converter.overflowed())
        FWDebug::LogWarning(
            "Some text tokens were left unreplaced, as the text would have grown by more than " +
            std::to_string(kMaxTokenGrowth) + " characters, in '" + Excerpt(text) + "'");

    if (runtime) out = runtime->ConvertCustomTokens(out);
    return out;
}

}  // namespace fw::AdvGame
