#include "Runtime/Mono/ScriptEntryCheck.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"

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

// Whether the method's code calls out (a call, a virtual or indirect call, a constructor, a jump).
// Code that cannot be read whole counts as calling.
bool CallsOut(MonoMethod* method)
{
    MonoMethodHeader* header = mono_method_get_header(method);
    if (header == nullptr)
        return true;
    uint32_t size = 0;
    uint32_t maxStack = 0;
    const unsigned char* ip = mono_method_header_get_code(header, &size, &maxStack);
    const unsigned char* const end = ip + size;
    bool calls = false;
    while (!calls && ip < end)
    {
        const MonoOpcodeEnum opcode = mono_opcode_value(&ip, end);
        if (opcode == MonoOpcodeEnum_Invalid)
            break;
        const MonoOpcode& instruction = mono_opcodes[opcode];
        ++ip;
        calls = instruction.flow_type == MONO_FLOW_CALL;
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
    const bool readWhole = ip == end;
    mono_metadata_free_mh(header);
    return calls || !readWhole;
}

// The check goes on script methods only, and only where a recursion can close: the runtime's
// wrappers around a method (no metadata token; the method itself is checked) and methods that call
// nothing are left alone, so that they cost nothing and small helpers are still inlined.
MonoProfilerCallInstrumentationFlags InstrumentScriptMethods(MonoProfiler*, MonoMethod* method)
{
    MonoImage* image = mono_class_get_image(mono_method_get_class(method));
    if (image == mono_get_corlib() || image == GetEngineImage() || mono_method_get_token(method) == 0 ||
        !CallsOut(method))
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
// exception is caught. An overflow while one unwinds (a finally block that recursed) finds them open:
// they are closed again for the trap while the stack in use lies well above them; false where they
// cannot be.
bool CloseGuardForTrap(uintptr_t address)
{
    if (!IsOverflowUnwinding())
        return true;
    return address >= tGuardEnd + kTrapStackNeed &&
           mprotect(reinterpret_cast<void*>(tGuardStart), tGuardEnd - tGuardStart, PROT_NONE) == 0;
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
    if (!CloseGuardForTrap(address))
        ReportOverflow(kOverflowWhileUnwinding);
    uintptr_t* slot = nullptr;
    _Unwind_Backtrace(&FindManagedReturnSlot, &slot);
    if (slot == nullptr)
        return;
    MapStackDownToGuard(address);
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

void OnExceptionThrown(MonoProfiler*, MonoObject* exception)
{
    if (mono_object_get_class(exception) != gOverflowTrace.exceptionClass)
        return;
    if (tScriptEntryStackFloor == UINTPTR_MAX)
        LearnStackOfThisThread();
    if (!IsOverflowUnwinding())
        return;
    // A reference field takes the object itself: here none.
    for (MonoClassField* field : {gOverflowTrace.frames, gOverflowTrace.text})
        if (field != nullptr)
            mono_field_set_value(exception, field, nullptr);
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
}

void OnScriptMethodEntered(MonoProfiler*, MonoMethod* method, MonoProfilerCallContext*)
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < tScriptEntryStackFloor) [[unlikely]]
        TrapScriptMethod(here, method);
}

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
    return tGuardEnd - 64;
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

