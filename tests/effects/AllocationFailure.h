#pragma once
// Makes allocations fail as they would when memory runs out. This test program replaces the global
// operator new (plain and aligned, on top of malloc); while a TAllocationFailure lives, every
// operator new throws std::bad_alloc. Qt's strings and lists allocate with malloc and still work,
// so a message box can be recorded meanwhile.

class TAllocationFailure {
public:
    TAllocationFailure();
    ~TAllocationFailure();
    TAllocationFailure(const TAllocationFailure &) = delete;
    TAllocationFailure &operator=(const TAllocationFailure &) = delete;
};
