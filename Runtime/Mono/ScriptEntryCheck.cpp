#include "Runtime/Mono/ScriptEntryCheck.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"
#include "Runtime/Mono/ScriptThreadExceptions.h"

#include <mono/metadata/opcodes.h>
#include <mono/metadata/profiler.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <signal.h>
#include <ucontext.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The runtime hands its instrumentation callbacks a record of the embedder's; nothing is kept in it.
struct _MonoProfiler
{
    int unused;
};

// How the overflow is raised. The runtime turns a fault in the guard pages at the bottom of a thread's
// stack into a StackOverflowException when the faulting instruction is managed code; a fault in native
// code (its own, under the last level of a recursion) ends the process. A script method entered below
// the floor therefore has the return from the entry check sent to a trap: it touches the guard pages
// with the stack exactly as the method had it after the call, and the fault handler, put in front of
// the runtime's, hands the fault on as one at the method's own instruction after the call.
extern "C" void ScriptOverflowTrap();
extern "C" const char ScriptOverflowTrapFault[];
extern "C" uintptr_t ScriptOverflowGuardAddress();
extern "C" uintptr_t ScriptOverflowReturnAddress();

#if defined(__x86_64__)
// Entered by a return, with the method's stack pointer as it was at its call: aligned for the helper
// calls. Where the guard is not protected the write lands on unused stack and the method goes on.
asm(R"(
    .text
    .globl ScriptOverflowTrap
    .hidden ScriptOverflowTrap
    .globl ScriptOverflowTrapFault
    .hidden ScriptOverflowTrapFault
ScriptOverflowTrap:
    call ScriptOverflowGuardAddress
ScriptOverflowTrapFault:
    movb $0, (%rax)
    call ScriptOverflowReturnAddress
    jmp *%rax
)");
constexpr bool kHasTrap = true;
#else
extern "C" void ScriptOverflowTrap() {}
extern "C" const char ScriptOverflowTrapFault[] = "";
constexpr bool kHasTrap = false;
#endif

namespace
{
MonoProfiler gScriptEntryProfiler;
MonoProfilerHandle gScriptEntryProfilerHandle = nullptr;
struct sigaction gRuntimeFaultHandler;
// A pipe the kernel reads a byte through to tell whether an address may be touched, without a fault.
int gProbePipe[2] = {-1, -1};

// The lowest stack address a script method may be entered below; the maximum until the thread's stack
// is known, 0 where it cannot be known.
thread_local constinit uintptr_t tScriptEntryStackFloor = UINTPTR_MAX;
// The method's return address that the trap stands in for.
thread_local constinit uintptr_t tTrappedReturn = 0;
// The guard address the trap touches.
thread_local constinit uintptr_t tTrapTouch = 0;
// The runtime's guard pages at the bottom of the thread's stack; empty where they were not found.
thread_local constinit uintptr_t tGuardStart = 0;
thread_local constinit uintptr_t tGuardEnd = 0;
// The engine's own overflow was reported on this thread: the runtime reports the rest.
thread_local constinit bool tEngineOverflowReported = false;
// On a thread that no engine call entered (one a script started), the first script method entered
// there: the one the thread runs.
thread_local constinit MonoMethod* tThreadScriptMethod = nullptr;

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kRuntimeGuardOffset = kPage;
// Below its guard pages the runtime still counts a fault as a stack overflow this far down.
constexpr uintptr_t kRuntimeOverflowReach = 64 * 1024;
// A fault this close above the stack pointer (or in the red zone below it) is one of the stack
// itself: a frame that did not fit.
constexpr uintptr_t kFrameReach = 64 * 1024;
constexpr uintptr_t kRedZone = 128;
// The stack the trap's own work takes below the method that is entered.
constexpr uintptr_t kTrapStackNeed = 16 * 1024;
// While an overflow unwinds, a method entered this close above the guard is trapped again.
constexpr uintptr_t kUnwindingTrapReach = 32 * 1024;

// Bytes of operand after an instruction, by its operand kind (a switch's table aside).
constexpr unsigned char kOperandBytes[] = {
    0, // none
    4, 4, 4, 4, 4, 4, // type, field, method, token, string, signature
    2, 1, // variable, short variable
    4, 1, // branch target, short branch target
    4, // switch: the count; the targets follow
    8, 4, // double, float
    4, 1, 8, // int, short int, long
};
static_assert(sizeof(kOperandBytes) == MonoInlineI8 + 1);

// Locals up to this size leave a method that calls nothing out of the check: a larger frame, entered
// just above the floor, would take the reserve the runtime's native work under it needs.
constexpr size_t kLeafLocalsLimit = 1024;

size_t LocalsSize(MonoMethodHeader* header)
{
    uint32_t count = 0;
    mono_bool initLocals = false;
    MonoType** locals = mono_method_header_get_locals(header, &count, &initLocals);
    size_t size = 0;
    for (uint32_t index = 0; index < count; ++index)
    {
        int alignment = 0;
        size += static_cast<size_t>(mono_type_size(locals[index], &alignment));
    }
    return size;
}

// Whether the method needs no check of its own: its code calls nothing out (no call, virtual or
// indirect call, constructor or jump), allocates no stack and has a small frame. Code that cannot be
// read whole needs the check.
bool IsSmallLeaf(MonoMethod* method)
{
    MonoMethodHeader* header = mono_method_get_header(method);
    if (header == nullptr)
        return false;
    uint32_t size = 0;
    uint32_t maxStack = 0;
    const unsigned char* ip = mono_method_header_get_code(header, &size, &maxStack);
    const unsigned char* const end = ip + size;
    bool grows = false;
    while (!grows && ip < end)
    {
        const MonoOpcodeEnum opcode = mono_opcode_value(&ip, end);
        if (opcode == MonoOpcodeEnum_Invalid)
            break;
        const MonoOpcode& instruction = mono_opcodes[opcode];
        ++ip;
        grows = instruction.flow_type == MONO_FLOW_CALL || opcode == MONO_CEE_LOCALLOC;
        if (instruction.argument >= sizeof(kOperandBytes))
            break;
        const uint64_t left = static_cast<uint64_t>(end - ip);
        uint64_t operand = kOperandBytes[instruction.argument];
        if (instruction.argument == MonoInlineSwitch && left >= 4)
        {
            uint32_t targets = 0;
            std::memcpy(&targets, ip, sizeof(targets));
            operand += uint64_t{4} * targets;
        }
        if (operand > left)
            break;
        ip += operand;
    }
    const bool leaf = !grows && ip == end && LocalsSize(header) <= kLeafLocalsLimit;
    mono_metadata_free_mh(header);
    return leaf;
}

// A method without a metadata token is made at run time: a wrapper the runtime puts around another
// method, or a method a script emitted (a DynamicMethod), which holds the script's own code whatever
// class it is given to.
bool IsEmittedMethod(MonoMethod* method)
{
    static constexpr char kEmitted[] = "(wrapper dynamic-method)";
    char* name = mono_method_full_name(method, false);
    const bool emitted = name != nullptr && std::strncmp(name, kEmitted, sizeof(kEmitted) - 1) == 0;
    mono_free(name);
    return emitted;
}

// The check goes on script methods only, and only where a recursion can close or a frame can take
// the reserve. Left alone, so that they cost nothing and small helpers are still inlined: the class
// library's and the engine's methods, the runtime's wrappers (the method a wrapper calls is checked
// where it is a script's) and small methods that call nothing.
MonoProfilerCallInstrumentationFlags InstrumentScriptMethods(MonoProfiler*, MonoMethod* method)
{
    MonoImage* image = mono_class_get_image(mono_method_get_class(method));
    const bool script = mono_method_get_token(method) != 0
                            ? image != mono_get_corlib() && image != GetEngineImage()
                            : IsEmittedMethod(method);
    if (!script || IsSmallLeaf(method))
        return MONO_PROFILER_CALL_INSTRUMENTATION_NONE;
    return MONO_PROFILER_CALL_INSTRUMENTATION_ENTER;
}

bool IsManagedCode(uintptr_t returnAddress)
{
    MonoDomain* domain = mono_domain_get();
    return domain != nullptr && mono_jit_info_table_find(domain, reinterpret_cast<char*>(returnAddress - 1)) != nullptr;
}

// The stack slot that holds the return address into the first managed frame up the stack: the word
// below the stack pointer the frame has once its callee returned (what the unwinder gives as the
// canonical frame address with the frame's context). Null when the stack holds no such frame.
_Unwind_Reason_Code FindManagedReturnSlot(_Unwind_Context* context, void* argument)
{
    const uintptr_t address = _Unwind_GetIP(context);
    if (!IsManagedCode(address))
        return _URC_NO_REASON;
    uintptr_t* slot = reinterpret_cast<uintptr_t*>(_Unwind_GetCFA(context)) - 1;
    if (*slot == address)
        *static_cast<uintptr_t**>(argument) = slot;
    return _URC_END_OF_STACK;
}

// The mapping that holds the address when it may not be touched at all.
bool FindGuardMapping(uintptr_t address, uintptr_t& guardStart, uintptr_t& guardEnd)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return false;
    bool found = false;
    unsigned long start = 0;
    unsigned long end = 0;
    char permissions[8] = {};
    while (!found && std::fscanf(maps, "%lx-%lx %7s", &start, &end, permissions) == 3)
    {
        found = address >= start && address < end && std::strcmp(permissions, "---p") == 0;
        int skipped = 0;
        while (skipped != '\n' && skipped != EOF)
            skipped = std::fgetc(maps);
    }
    std::fclose(maps);
    if (found)
    {
        guardStart = start;
        guardEnd = end;
    }
    return found;
}

// The runtime guards the pages from one page above the bottom of a thread's stack. The system
// reports the main thread's stack as ending where the runtime's guard mapping begins, so there the
// guard lies just below the reported bottom (where another thread has the system's own guard page).
// The floor lies the reserve above the guard's top, whatever the stack's size.
void LearnStackOfThisThread()
{
    const uintptr_t bottom = StackFloorOfThisThread(0, 8);
    tScriptEntryStackFloor = bottom;
    if (bottom == 0)
        return;
    for (const uintptr_t candidate : {bottom + kRuntimeGuardOffset, bottom - 1})
        if (FindGuardMapping(candidate, tGuardStart, tGuardEnd))
            break;
    tScriptEntryStackFloor = std::max(bottom, tGuardEnd) + kScriptEntryStackReserve;
}

// Whether the address may be read, asked of the kernel (a write from a protected page fails with
// EFAULT instead of faulting). The raw call keeps a sanitizer's check of the buffer out of it.
bool IsReadable(uintptr_t address)
{
    if (syscall(SYS_write, gProbePipe[1], reinterpret_cast<const void*>(address), 1) != 1)
        return false;
    char drained = 0;
    (void)syscall(SYS_read, gProbePipe[0], &drained, 1);
    return true;
}

// An overflow being raised or unwound on this thread has the guard's top page open.
bool IsOverflowUnwinding()
{
    return tGuardEnd != 0 && IsReadable(tGuardEnd - kPage);
}

// The runtime opens all its guard pages while it raises an overflow and closes them once the
// exception is caught. A script method entered while one unwinds is a finally block's call, which
// runs on; only one that comes near the guard (a finally block that recursed) is trapped, with the
// guard closed again for it while the trap's own work still fits above; below that there is no room.
enum class UnwindingEntry
{
    kRunsOn,
    kTrapped,
    kNoRoom,
};
UnwindingEntry CloseGuardNearIt(uintptr_t address)
{
    if (address >= tGuardEnd + kUnwindingTrapReach)
        return UnwindingEntry::kRunsOn;
    if (address >= tGuardEnd + kTrapStackNeed &&
        mprotect(reinterpret_cast<void*>(tGuardStart), tGuardEnd - tGuardStart, PROT_NONE) == 0)
        return UnwindingEntry::kTrapped;
    return UnwindingEntry::kNoRoom;
}

// Maps the stack down to the guard pages. The system grows a main thread's stack only while the
// mapping below it may not be touched: once the runtime opens its top guard page to raise the
// overflow, the stack the exception handling needs below the trap must already be there.
[[gnu::noinline, gnu::no_sanitize_address]] void MapStackDownToGuard(uintptr_t address)
{
    for (uintptr_t page = (address & ~(kPage - 1)) - kPage; page >= tGuardEnd; page -= kPage)
        (void)*reinterpret_cast<volatile const char*>(page);
}

// Appends the text to the line, as far as it fits.
void Append(char* line, size_t& length, size_t capacity, const char* text)
{
    while (*text != '\0' && length + 1 < capacity)
        line[length++] = *text++;
    line[length] = '\0';
}

// How a stack overflow that no exception can be raised for is reported.
struct OverflowReport
{
    const char* before; // the line up to the script's name
    const char* after;
    bool endsAtOnce; // or the runtime's crash report follows
};
// Native code, the runtime's own, used up the stack under a script: nothing can be unwound safely
// any more. The process ends at once instead of in the runtime's report of every frame.
constexpr OverflowReport kNativeOverflowUnderScript = {"Stack overflow in native code under the script ",
                                                       " (endless recursion?): the player stops\n", true};
// The stack left under the first overflow's handling was used up too (a finally block that recursed).
constexpr OverflowReport kOverflowWhileUnwinding = {
    "Stack overflow again while a stack overflow unwinds under the script ",
    " (endless recursion in a finally block?): the player stops\n", true};
// A script's stack pointer went into the guard pages or past them at once (a stack allocation larger
// than the stack left): no stack is left there to raise an exception on.
constexpr OverflowReport kFrameBeyondStack = {
    "Stack overflow past the end of the stack under the script ",
    " (a stack allocation larger than the stack left?): the player stops\n", true};
// No script runs on the thread: the engine's own fault, for the runtime's report of where it was.
constexpr OverflowReport kEngineOverflow = {"Stack overflow in the engine's native code (no script running)", "\n",
                                            false};

MonoMethod* ScriptMethodOfThisThread()
{
    return tRunningScriptMethod != nullptr ? tRunningScriptMethod : tThreadScriptMethod;
}

void ReportOverflow(const OverflowReport& report)
{
    char line[512];
    size_t length = 0;
    Append(line, length, sizeof(line), report.before);
    if (MonoMethod* method = ScriptMethodOfThisThread())
    {
        Append(line, length, sizeof(line), mono_class_get_name(mono_method_get_class(method)));
        Append(line, length, sizeof(line), ".");
        Append(line, length, sizeof(line), mono_method_get_name(method));
    }
    Append(line, length, sizeof(line), report.after);
    ssize_t written = write(STDERR_FILENO, line, length);
    (void)written;
    if (report.endsAtOnce)
        _exit(kNativeOverflowExitStatus);
}

[[gnu::noinline]] void TrapScriptMethod(uintptr_t address, MonoMethod* method)
{
    if (tScriptEntryStackFloor == UINTPTR_MAX)
    {
        LearnStackOfThisThread();
        if (tRunningScriptMethod == nullptr)
            tThreadScriptMethod = method;
        if (address >= tScriptEntryStackFloor)
            return;
    }
    if (!kHasTrap || tGuardEnd == 0 || tTrappedReturn != 0)
        return;
    uintptr_t touch = tGuardEnd - 64;
    if (IsOverflowUnwinding())
    {
        const UnwindingEntry entry = CloseGuardNearIt(address);
        if (entry == UnwindingEntry::kRunsOn)
            return;
        if (entry == UnwindingEntry::kNoRoom)
            ReportOverflow(kOverflowWhileUnwinding);
    }
    else if (address < tGuardEnd + kTrapStackNeed)
    {
        // A large frame left less above the guard than the exception's handling needs: it gets the
        // guard's pages too, all but the lowest, which the trap touches (the runtime then opens all).
        if (mprotect(reinterpret_cast<void*>(tGuardStart + kPage), tGuardEnd - tGuardStart - kPage,
                     PROT_READ | PROT_WRITE) != 0)
            return;
        touch = tGuardStart + 64;
    }
    uintptr_t* slot = nullptr;
    _Unwind_Backtrace(&FindManagedReturnSlot, &slot);
    if (slot == nullptr)
        return;
    MapStackDownToGuard(address);
    tTrapTouch = touch;
    tTrappedReturn = *slot;
    *slot = reinterpret_cast<uintptr_t>(&ScriptOverflowTrap);
}

// The runtime raises every overflow of a thread's stack as the one exception object it made in
// advance, and a throw adds its frames to those the object holds already: each caught overflow left
// its frames in it for good, and copied all the earlier ones. An overflow being raised (the guard's
// top page open) starts from none.
struct OverflowTraceFields
{
    MonoClass* exceptionClass = nullptr;
    MonoClassField* frames = nullptr;
    MonoClassField* text = nullptr;
};
OverflowTraceFields gOverflowTrace;

// The runtime passes a stack overflow by the catch blocks that lie too close above it (their handling
// would have too little stack). On a thread whose whole stack is small all do: the exception leaves the
// thread's work with no object, and the overflow, unwinding still, is logged here as other exceptions
// that end a thread's work are. The one overflow object is found through a handle of its own.
std::atomic<uint32_t> gOverflowException{0};

void KeepOverflowException(MonoObject* exception)
{
    if (gOverflowException.load(std::memory_order_relaxed) != 0)
        return;
    uint32_t none = 0;
    const uint32_t handle = mono_gchandle_new(exception, false);
    if (!gOverflowException.compare_exchange_strong(none, handle))
        mono_gchandle_free(handle);
}

void OnExceptionThrown(MonoProfiler*, MonoObject* exception)
{
    if (mono_object_get_class(exception) != gOverflowTrace.exceptionClass)
        return;
    if (tScriptEntryStackFloor == UINTPTR_MAX)
        LearnStackOfThisThread();
    if (!IsOverflowUnwinding())
        return;
    KeepOverflowException(exception);
    // A reference field takes the object itself: here none.
    for (MonoClassField* field : {gOverflowTrace.frames, gOverflowTrace.text})
        if (field != nullptr)
            mono_field_set_value(exception, field, nullptr);
}

void OnExceptionLeftWork(MonoProfiler*, MonoMethod*, MonoObject* exception)
{
    const uint32_t handle = gOverflowException.load(std::memory_order_relaxed);
    if (exception != nullptr || handle == 0 || !IsOverflowUnwinding())
        return;
    if (MonoObject* overflow = mono_gchandle_get_target(handle))
        LogExceptionThatEndedWork(overflow);
}

void ForgetOverflowTraces()
{
    MonoClass* exceptionClass = mono_class_from_name(mono_get_corlib(), "System", "Exception");
    gOverflowTrace.exceptionClass = mono_class_from_name(mono_get_corlib(), "System", "StackOverflowException");
    if (exceptionClass == nullptr || gOverflowTrace.exceptionClass == nullptr)
        return;
    gOverflowTrace.frames = mono_class_get_field_from_name(exceptionClass, "_stackTrace");
    gOverflowTrace.text = mono_class_get_field_from_name(exceptionClass, "_stackTraceString");
    mono_profiler_set_exception_throw_callback(gScriptEntryProfilerHandle, &OnExceptionThrown);
    mono_profiler_set_method_exception_leave_callback(gScriptEntryProfilerHandle, &OnExceptionLeftWork);
}

void OnScriptMethodEntered(MonoProfiler*, MonoMethod* method, MonoProfilerCallContext*)
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < tScriptEntryStackFloor) [[unlikely]]
        TrapScriptMethod(here, method);
}

#if defined(__x86_64__)
// The runtime's prologue allocates a frame of a page or more a page at a time, probing each: in a
// loop counting %eax down from the frame's pages where the frame is large, else one pair per page;
// after "push %rbp; mov %rsp,%rbp" where the method keeps a frame pointer.
constexpr unsigned char kKeepFramePointer[] = {0x55, 0x48, 0x8b, 0xec};
constexpr unsigned char kLoadPageCount = 0xb8;
constexpr size_t kLoadPageCountSize = 5;
constexpr unsigned char kTakePage[] = {0x48, 0x81, 0xec, 0x00, 0x10, 0x00, 0x00};
constexpr unsigned char kProbePage[] = {0x48, 0x85, 0x24, 0x24};

template <size_t Size>
bool CodeIs(const unsigned char* code, const unsigned char (&bytes)[Size])
{
    return std::memcmp(code, bytes, Size) == 0;
}

// The pages a prologue stopped at the probe at ip had taken, from the code after its frame pointer
// was kept; 0 when ip is no probe of that prologue.
uintptr_t PagesTakenAtProbe(const unsigned char* code, const unsigned char* ip, const greg_t* registers)
{
    const unsigned char* const loop = code + kLoadPageCountSize;
    if (code[0] == kLoadPageCount && ip == loop + sizeof(kTakePage) && CodeIs(loop, kTakePage))
    {
        uint32_t pages = 0;
        std::memcpy(&pages, code + 1, sizeof(pages));
        // The count is lowered after the probe.
        const uintptr_t left = static_cast<uintptr_t>(registers[REG_RAX]);
        return left >= 1 && left <= pages ? pages - left + 1 : 0;
    }
    uintptr_t pages = 0;
    for (const unsigned char* at = code; at < ip && CodeIs(at, kTakePage); at += sizeof(kTakePage) + sizeof(kProbePage))
    {
        ++pages;
        if (at + sizeof(kTakePage) == ip)
            return pages;
    }
    return 0;
}

// A managed method whose prologue faulted probing its frame: the stack slot of its return address
// (null when the fault is none) and whether it kept its caller's frame pointer below it. The method
// has run nothing else yet.
struct ProbedFrame
{
    uintptr_t* returnSlot = nullptr;
    bool keepsFramePointer = false;
};

ProbedFrame FindProbedFrame(const greg_t* registers)
{
    ProbedFrame frame;
    const auto* ip = reinterpret_cast<const unsigned char*>(registers[REG_RIP]);
    MonoDomain* domain = mono_domain_get();
    MonoJitInfo* info = domain != nullptr ? mono_jit_info_table_find(domain, const_cast<unsigned char*>(ip)) : nullptr;
    if (info == nullptr || !CodeIs(ip, kProbePage))
        return frame;
    const auto* code = static_cast<const unsigned char*>(mono_jit_info_get_code_start(info));
    frame.keepsFramePointer = CodeIs(code, kKeepFramePointer);
    const size_t kept = frame.keepsFramePointer ? sizeof(kKeepFramePointer) : 0;
    const uintptr_t pages = PagesTakenAtProbe(code + kept, ip, registers);
    if (pages != 0)
        frame.returnSlot = reinterpret_cast<uintptr_t*>(static_cast<uintptr_t>(registers[REG_RSP]) + pages * kPage +
                                                       (frame.keepsFramePointer ? sizeof(uintptr_t) : 0));
    return frame;
}

// A frame that did not fit faults at the guard's top page in its prologue, where the runtime's
// exception handling would have only the guard's opened pages below it. It is raised at the caller's
// instruction after the call instead, as a trap raises it, while the caller's stack leaves the room.
bool TrapProbedFrame(greg_t* registers, uintptr_t address)
{
    if (!kHasTrap || tGuardEnd == 0 || tTrappedReturn != 0 || address < tGuardEnd - kPage || address >= tGuardEnd)
        return false;
    const ProbedFrame frame = FindProbedFrame(registers);
    uintptr_t* const slot = frame.returnSlot;
    if (slot == nullptr || reinterpret_cast<uintptr_t>(slot) < tGuardEnd + kTrapStackNeed || !IsManagedCode(*slot))
        return false;
    if (frame.keepsFramePointer)
        registers[REG_RBP] = static_cast<greg_t>(slot[-1]);
    tTrapTouch = tGuardEnd - 64;
    tTrappedReturn = *slot;
    registers[REG_RSP] = reinterpret_cast<greg_t>(slot + 1);
    registers[REG_RIP] = reinterpret_cast<greg_t>(&ScriptOverflowTrap);
    return true;
}

#endif

// A fault of the stack: in or near the runtime's guard pages where they are known, else at the stack
// pointer (a thread no script method was entered on).
bool IsStackOverflowFault(uintptr_t address, uintptr_t stackPointer)
{
    if (tGuardEnd != 0)
        return address + kRuntimeOverflowReach >= tGuardStart && address < tGuardEnd;
    return address + kRedZone >= stackPointer && address < stackPointer + kFrameReach;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
#if defined(__x86_64__)
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (registers[REG_RIP] == reinterpret_cast<greg_t>(&ScriptOverflowTrapFault[0]) && tTrappedReturn != 0)
    {
        registers[REG_RIP] = static_cast<greg_t>(tTrappedReturn);
        tTrappedReturn = 0;
    }
    else if (TrapProbedFrame(registers, address))
        return;
    else if (tGuardEnd != 0 && static_cast<uintptr_t>(registers[REG_RSP]) < tGuardEnd - kPage &&
             IsManagedCode(static_cast<uintptr_t>(registers[REG_RIP]) + 1) && !IsOverflowUnwinding())
        ReportOverflow(kFrameBeyondStack);
    else if (!tEngineOverflowReported && IsStackOverflowFault(address, static_cast<uintptr_t>(registers[REG_RSP])))
    {
        // The runtime raises the exception for managed code in its guard pages.
        const bool managed = IsManagedCode(static_cast<uintptr_t>(registers[REG_RIP]) + 1);
        if (!managed || address < tGuardStart)
        {
            if (IsOverflowUnwinding())
                ReportOverflow(kOverflowWhileUnwinding);
            else if (ScriptMethodOfThisThread() != nullptr)
                ReportOverflow(kNativeOverflowUnderScript);
            else
            {
                // The runtime opens its guard pages for the native code and ends the process at the
                // next fault below them.
                tEngineOverflowReported = true;
                ReportOverflow(kEngineOverflow);
            }
        }
    }
#endif
    if ((gRuntimeFaultHandler.sa_flags & SA_SIGINFO) != 0)
        gRuntimeFaultHandler.sa_sigaction(signal, info, context);
    else if (gRuntimeFaultHandler.sa_handler != SIG_DFL && gRuntimeFaultHandler.sa_handler != SIG_IGN)
        gRuntimeFaultHandler.sa_handler(signal);
}
} // namespace

extern "C" uintptr_t ScriptOverflowGuardAddress()
{
    return tTrapTouch;
}

extern "C" uintptr_t ScriptOverflowReturnAddress()
{
    const uintptr_t address = tTrappedReturn;
    tTrappedReturn = 0;
    return address;
}

void InstallScriptEntryCheck()
{
    gScriptEntryProfilerHandle = mono_profiler_create(&gScriptEntryProfiler);
    mono_profiler_set_call_instrumentation_filter_callback(gScriptEntryProfilerHandle, &InstrumentScriptMethods);
    mono_profiler_set_method_enter_callback(gScriptEntryProfilerHandle, &OnScriptMethodEntered);
}

void InstallScriptOverflowTrap()
{
    // The main thread's stack is known before its first script, for a fault of the engine's own.
    LearnStackOfThisThread();
    ForgetOverflowTraces();
    if (pipe2(gProbePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        gProbePipe[0] = gProbePipe[1] = -1;
    struct sigaction action = {};
    if (sigaction(SIGSEGV, nullptr, &gRuntimeFaultHandler) != 0 || (gRuntimeFaultHandler.sa_flags & SA_SIGINFO) == 0)
        return;
    action.sa_sigaction = &OnFault;
    action.sa_flags = gRuntimeFaultHandler.sa_flags;
    action.sa_mask = gRuntimeFaultHandler.sa_mask;
    sigaction(SIGSEGV, &action, nullptr);
}

