#pragma once
#include <memory>

class CEcDoc;

class CImpCircuit;
class CCvFitEngine;

// Owns a part of the document whose type app only declares: whoever makes the part gives its
// deleter (a std::unique_ptr<T> converts), so app never names the part's destructor.
template <class T>
struct DocPartDeleter {
    void (*destroy)(T*) = nullptr;
    DocPartDeleter() = default;
    DocPartDeleter(std::default_delete<T>) : destroy([](T* p) { delete p; }) {}
    void operator()(T* p) const {
        if (destroy) destroy(p);
    }
};

// The engines the document keeps for the folders that make them: the circuit editor's circuit
// (impsim) and the CV fit engine (cvsim).
struct DocEngines {
    std::unique_ptr<CImpCircuit, DocPartDeleter<CImpCircuit>> m_circuit;
    std::unique_ptr<CCvFitEngine, DocPartDeleter<CCvFitEngine>> m_cvFit;
};

DocEngines& EnginesOf(CEcDoc& doc);
const DocEngines& EnginesOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocEngines& part);
const CEcDoc& DocOf(const DocEngines& part);
