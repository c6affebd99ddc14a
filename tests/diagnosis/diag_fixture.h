#pragma once
// A small knowledge base for the diagnosis-path tests: two ocular and two systemic
// topics, five syndromes whose findings overlap in known ways.

#include "diagnosis/diagnosis_state.h"
#include "kb/knowledge_base.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace velm::test {

inline KnowledgeBase diagnosisFixture() {
    KnowledgeBase kb;
    kb.dictionary = {
        {100000, "Cornea"},
        {100001, "Corneal clouding"},
        {100002, "Keratoconus"},
        {100003, "Megalocornea!"},
        {-9, "END"},
        {110000, "Lens"},
        {110001, "Cataract"},
        {110002, "Ectopia lentis"},
        {-9, "END"},
        {-1, "SYSTEMIC"},
        {400000, "Skeletal"},
        {400001, "Short stature"},
        {400002, "Arachnodactyly"},
        {400003, "Brachydactyly!"},
        {-9, "END"},
        {410000, "cardiac"},
        {410001, "Aortic dilatation"},
        {-9, "END"},
        {-3, "CLOSE"},
    };
    auto syndrome = [](std::string name, std::vector<SyndromeFinding> findings) {
        Syndrome s;
        s.name = std::move(name);
        double total = 101;
        for (const auto& f : findings) {
            total += f.percent * f.value;
        }
        s.weightTotal = total;
        s.findings = std::move(findings);
        return s;
    };
    kb.syndromes = {
        syndrome("Alport", {{100002, 50, 5}, {110001, 60, 6}}),
        syndrome("Marfan", {{110002, 90, 9}, {400002, 80, 8}, {410001, 70, 7}, {110001, 15, 2}}),
        syndrome("Stickler", {{110001, 40, 4}, {100001, 30, 3}}),
        syndrome("Weill-Marchesani", {{110002, 95, 9}, {400001, 90, 8}, {110001, 20, 2}}),
        syndrome("Zellweger", {}),
    };
    return kb;
}

inline void selectTexts(DiagnosisState& state, std::initializer_list<std::string> texts) {
    state.selected = {};
    state.selectionCount = 0;
    for (const auto& text : texts) {
        state.selected[static_cast<std::size_t>(state.selectionCount++)].text = text;
    }
}

} // namespace velm::test
