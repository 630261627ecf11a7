#include "Runtime/Mono/ScriptEntryCheck.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptCalls.h"

#include <mono/metadata/opcodes.h>
#include <mono/metadata/profiler.h>

#include <pthread.h>
#include <unistd.h>
#include <signal.h>
#include <ucontext.h>
#include <unwind.h>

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
struct sigaction gRuntimeFaultHandler;

// The lowest stack address a script method may be entered below; the maximum until the thread's stack
// is known, 0 where it cannot be known.
thread_local constinit uintptr_t tScriptEntryStackFloor = UINTPTR_MAX;
// The method's return address that the trap stands in for.
thread_local constinit uintptr_t tTrappedReturn = 0;
// The runtime's guard pages at the bottom of the thread's stack; empty where they were not found.
thread_local constinit uintptr_t tGuardStart = 0;
thread_local constinit uintptr_t tGuardEnd = 0;

constexpr uintptr_t kRuntimeGuardOffset = 4096;
// Below its guard pages the runtime still counts a fault as a stack overflow this far down.
constexpr uintptr_t kRuntimeOverflowReach = 64 * 1024;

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
void LearnStackOfThisThread()
{
    tScriptEntryStackFloor = StackFloorOfThisThread(kScriptEntryStackReserve, 8);
    const uintptr_t bottom = StackFloorOfThisThread(0, 8);
    if (bottom == 0)
        return;
    for (const uintptr_t candidate : {bottom + kRuntimeGuardOffset, bottom - 1})
        if (FindGuardMapping(candidate, tGuardStart, tGuardEnd))
            return;
}

// Maps the stack down to the guard pages. The system grows a main thread's stack only while the
// mapping below it may not be touched: once the runtime opens its top guard page to raise the
// overflow, the stack the exception handling needs below the trap must already be there.
[[gnu::noinline, gnu::no_sanitize_address]] void MapStackDownToGuard(uintptr_t address)
{
    constexpr uintptr_t kPage = 4096;
    for (uintptr_t page = (address & ~(kPage - 1)) - kPage; page >= tGuardEnd; page -= kPage)
        (void)*reinterpret_cast<volatile const char*>(page);
}

[[gnu::noinline]] void TrapScriptMethod(uintptr_t address)
{
    if (tScriptEntryStackFloor == UINTPTR_MAX)
    {
        LearnStackOfThisThread();
        if (address >= tScriptEntryStackFloor)
            return;
    }
    if (!kHasTrap || tGuardEnd == 0 || tTrappedReturn != 0)
        return;
    uintptr_t* slot = nullptr;
    _Unwind_Backtrace(&FindManagedReturnSlot, &slot);
    if (slot == nullptr)
        return;
    MapStackDownToGuard(address);
    tTrappedReturn = *slot;
    *slot = reinterpret_cast<uintptr_t>(&ScriptOverflowTrap);
}

void OnScriptMethodEntered(MonoProfiler*, MonoMethod*, MonoProfilerCallContext*)
{
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (here < tScriptEntryStackFloor) [[unlikely]]
        TrapScriptMethod(here);
}

// Appends the text to the line, as far as it fits.
void Append(char* line, size_t& length, size_t capacity, const char* text)
{
    while (*text != '\0' && length + 1 < capacity)
        line[length++] = *text++;
    line[length] = '\0';
}

// Native code, the runtime's own, used up the stack under a script: nothing can be unwound safely
// any more. One line names the script, and the process ends at once instead of in the runtime's
// report of every frame.
[[noreturn]] void EndOnNativeOverflow()
{
    char line[512];
    size_t length = 0;
    Append(line, length, sizeof(line), "Stack overflow in native code under the script ");
    MonoMethod* method = gRunningScriptMethod;
    if (method != nullptr)
    {
        Append(line, length, sizeof(line), mono_class_get_name(mono_method_get_class(method)));
        Append(line, length, sizeof(line), ".");
        Append(line, length, sizeof(line), mono_method_get_name(method));
    }
    else
        Append(line, length, sizeof(line), "(none running)");
    Append(line, length, sizeof(line), " (endless recursion?): the player stops\n");
    ssize_t written = write(STDERR_FILENO, line, length);
    (void)written;
    _exit(kNativeOverflowExitStatus);
}

bool IsStackOverflowFault(uintptr_t address)
{
    return tGuardEnd != 0 && address + kRuntimeOverflowReach >= tGuardStart && address < tGuardEnd;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
#if defined(__x86_64__)
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (registers[REG_RIP] == reinterpret_cast<greg_t>(&ScriptOverflowTrapFault[0]) && tTrappedReturn != 0)
    {
        registers[REG_RIP] = static_cast<greg_t>(tTrappedReturn);
        tTrappedReturn = 0;
    }
    else if (IsStackOverflowFault(reinterpret_cast<uintptr_t>(info->si_addr)) &&
             !IsManagedCode(static_cast<uintptr_t>(registers[REG_RIP]) + 1))
        EndOnNativeOverflow();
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
    MonoProfilerHandle handle = mono_profiler_create(&gScriptEntryProfiler);
    mono_profiler_set_call_instrumentation_filter_callback(handle, &InstrumentScriptMethods);
    mono_profiler_set_method_enter_callback(handle, &OnScriptMethodEntered);
}

void InstallScriptOverflowTrap()
{
    struct sigaction action = {};
    if (sigaction(SIGSEGV, nullptr, &gRuntimeFaultHandler) != 0 || (gRuntimeFaultHandler.sa_flags & SA_SIGINFO) == 0)
        return;
    action.sa_sigaction = &OnFault;
    action.sa_flags = gRuntimeFaultHandler.sa_flags;
    action.sa_mask = gRuntimeFaultHandler.sa_mask;
    sigaction(SIGSEGV, &action, nullptr);
}
