#!/usr/bin/env python3
"""Generates the internal-call bindings of one managed assembly from its registry file.

    generate_bindings.py REGISTRY --header H --source CPP --csharp CS [--queue-units]

The registry (format described at the top of Runtime/Export/InternalCallRegistry.txt) is the one
place where an internal call is described. From it this writes:
  - H:   declarations of the native functions and of the units' Export functions;
  - CPP: per unit the parallel name and function arrays (every function behind its binding thunk),
         the Export function, and the table the verifier test reads;
  - CS:  the C# extern declarations, as partial classes.
With --queue-units each unit's static initialisation queues its Export function for the script host.
"""

import argparse
import os
import re
import sys

PRIMITIVES = {
    # C# keyword: (runtime type name, native type)
    "void": ("System.Void", "void"),
    "bool": ("System.Boolean", "MonoBoolean"),
    "byte": ("System.Byte", "uint8_t"),
    "sbyte": ("System.SByte", "int8_t"),
    "short": ("System.Int16", "int16_t"),
    "ushort": ("System.UInt16", "uint16_t"),
    "int": ("System.Int32", "int32_t"),
    "uint": ("System.UInt32", "uint32_t"),
    "long": ("System.Int64", "int64_t"),
    "ulong": ("System.UInt64", "uint64_t"),
    "char": ("System.Char", "mono_unichar2"),
    "float": ("System.Single", "float"),
    "double": ("System.Double", "double"),
    "IntPtr": ("System.IntPtr", "void*"),
    "System.IntPtr": ("System.IntPtr", "void*"),
    "string": ("System.String", "MonoString*"),
    "System.String": ("System.String", "MonoString*"),
    "object": ("System.Object", "MonoObject*"),
    "System.Object": ("System.Object", "MonoObject*"),
    "Type": ("System.Type", "MonoObject*"),
    "System.Type": ("System.Type", "MonoObject*"),
}

MODIFIERS = {"public", "private", "internal", "protected", "static", "new"}


class RegistryError(Exception):
    pass


class ManagedType:
    def __init__(self, kind, full_name, native, fields=None):
        self.kind = kind  # value, object, managed, enum
        self.full_name = full_name
        self.native = native
        self.fields = fields or []  # (managed field, native member designator)


class Parameter:
    def __init__(self, modifier, type_text, name, native_override):
        self.modifier = modifier  # "", "ref" or "out"
        self.type_text = type_text
        self.name = name
        self.native_override = native_override


class Call:
    def __init__(self, unit, klass, managed_member, native_function, is_static, return_type, parameters, line):
        # native_function is None for a call of an unregistered class: declared, never registered.
        self.unit = unit
        self.klass = klass
        self.managed_member = managed_member
        self.native_function = native_function
        self.is_static = is_static
        self.return_type = return_type
        self.parameters = parameters
        self.line = line
        # The extern hands a value-type result back through a last out-parameter (see parse_member).
        self.result_through_out = False
        # The extern of a value-type property's setter takes its value by reference (see parse_member).
        self.value_by_reference = False
        self.property_type = None  # the type of the property whose accessor this is

    @property
    def managed_name(self):
        return self.klass.full_name + "::" + self.managed_member


class ManagedClass:
    def __init__(self, full_name, is_struct, receiver, unregistered=False, external=False):
        self.full_name = full_name
        self.is_struct = is_struct
        self.receiver = receiver
        # unregistered: the C# declarations exist, no native function is ever registered for them.
        # external: the class lives in another assembly; only the registration is written here.
        self.unregistered = unregistered
        self.external = external
        self.namespace, _, self.name = full_name.rpartition(".")
        self.declarations = []  # C# text per member, in registry order


class Registry:
    def __init__(self):
        self.assembly = None
        self.includes = []
        self.types = {}
        self.units = []  # (name, [Call])
        self.classes = []

    def resolve(self, type_text, context):
        """Returns (runtime type name, ManagedType or None, primitive native or None)."""
        rank = re.search(r"\[,*\]$", type_text)
        array = rank is not None
        suffix = rank.group(0) if array else ""
        base = type_text[:len(type_text) - len(suffix)]
        if base in PRIMITIVES:
            name, native = PRIMITIVES[base]
            return (name + suffix, None, native, array)
        candidates = [base]
        if "." not in base:
            candidates = [context.namespace + "." + base, "TavikEngine." + base]
        for candidate in candidates:
            if candidate in self.types:
                managed = self.types[candidate]
                return (managed.full_name + suffix, managed, None, array)
        raise RegistryError("unknown type '%s' (declare it with value, object, managed or enum)" % type_text)

    def native_parameter(self, parameter, context):
        if parameter.native_override:
            return parameter.native_override
        _, managed, primitive, array = self.resolve(parameter.type_text, context)
        if array:
            native = "MonoArray*"
        elif primitive is not None:
            native = primitive
        elif managed.kind == "value" or managed.kind == "enum":
            native = managed.native
        elif managed.kind == "object":
            native = "Reference<%s>" % managed.native
        else:
            native = "MonoObject*"
        if parameter.modifier == "ref":
            return "const %s&" % native if managed is not None and managed.kind == "value" else native + "*"
        if parameter.modifier == "out":
            return native + "&" if managed is not None and managed.kind == "value" else native + "*"
        return native

    def native_return(self, type_text, context):
        _, managed, primitive, array = self.resolve(type_text, context)
        if array:
            return "MonoArray*"
        if primitive is not None:
            return primitive
        if managed.kind in ("value", "enum"):
            return managed.native
        return "MonoObject*"

    def returns_value_type(self, return_type, context):
        _, managed, _, array = self.resolve(return_type, context)
        return managed is not None and managed.kind == "value" and not array

    def is_declared_value_type(self, type_text, context):
        """Whether the type is a value type declared so far (an engine object may be declared later)."""
        try:
            return self.returns_value_type(type_text, context)
        except RegistryError:
            return False

    def managed_signature(self, call):
        parts = []
        for parameter in call.parameters:
            name = self.resolve(parameter.type_text, call.klass)[0]
            parts.append(name + ("&" if parameter.modifier or call.value_by_reference else ""))
        result = self.resolve(call.return_type, call.klass)[0]
        if call.result_through_out:
            parts.append(result + "&")
            result = "System.Void"
        prefix = "static " if call.is_static else ""
        return "%s%s(%s)" % (prefix, result, ",".join(parts))

    def native_signature(self, call):
        parameters = []
        if not call.is_static:
            receiver = call.klass.receiver
            if receiver is None:
                managed = self.types.get(call.klass.full_name)
                if managed is None:
                    raise RegistryError("line %d: instance call of %s needs a type line or a receiver" %
                                        (call.line, call.klass.full_name))
                receiver = self.native_parameter(Parameter("", managed.full_name, "self", None), call.klass)
                if managed.kind == "value":
                    receiver = managed.native + "*"
            parameters.append(receiver)
        for parameter in call.parameters:
            parameters.append(self.native_parameter(parameter, call.klass))
        return self.native_return(call.return_type, call.klass), parameters


PARAMETER = re.compile(r"^(?:(ref|out)\s+)?([\w.]+(?:\[,*\])?)\s+(\w+)(?:\s*:\s*(.+))?$")
METHOD = re.compile(r"^((?:\w+\s+)*?)([\w.]+(?:\[,*\])?\s+)?([\w.]+|\.ctor)\s*\((.*)\)\s*(?:=\s*(\w+))?$")
PROPERTY = re.compile(r"^((?:\w+\s+)*?)([\w.]+(?:\[,*\])?)\s+(\w+)\s*\{(.*)\}$")
ACCESSOR = re.compile(r"^(get|set)\s*(?:=\s*(\w+))?$")


def split_modifiers(text, line):
    words = text.split()
    for word in words:
        if word not in MODIFIERS:
            raise RegistryError("line %d: unknown modifier '%s'" % (line, word))
    return words


def parse_parameters(text, line):
    parameters = []
    text = text.strip()
    if not text:
        return parameters
    for piece in re.split(r",(?![^\[]*\])", text):
        match = PARAMETER.match(piece.strip())
        if not match:
            raise RegistryError("line %d: cannot read parameter '%s'" % (line, piece.strip()))
        parameters.append(Parameter(match.group(1) or "", match.group(2), match.group(3),
                                    match.group(4).strip() if match.group(4) else None))
    return parameters


def csharp_parameters(parameters):
    return ", ".join(("%s " % p.modifier if p.modifier else "") + "%s %s" % (p.type_text, p.name) for p in parameters)


def parse(path):
    registry = Registry()
    unit = None
    klass = None
    with open(path, encoding="utf-8") as registry_file:
        lines = registry_file.read().splitlines()
    for number, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        keyword, _, rest = text.partition(" ")
        rest = rest.strip()
        words = rest.split()
        if keyword == "assembly":
            registry.assembly = rest
        elif keyword == "include":
            registry.includes.append(rest)
        elif keyword == "unit":
            unit = (rest, [])
            registry.units.append(unit)
            klass = None
        elif keyword in ("value", "object", "managed", "enum"):
            if not words:
                raise RegistryError("line %d: %s needs a managed type name" % (number, keyword))
            native = words[1] if len(words) > 1 else ("int32_t" if keyword == "enum" else None)
            if keyword in ("value", "object") and native is None:
                raise RegistryError("line %d: %s %s needs a native type" % (number, keyword, words[0]))
            fields = []
            for field in words[2:]:
                managed_field, _, native_field = field.partition("=")
                fields.append((managed_field, native_field or managed_field))
            if keyword == "value" and not fields:
                raise RegistryError("line %d: value %s needs its fields" % (number, words[0]))
            if words[0] in registry.types:
                raise RegistryError("line %d: type %s declared twice" % (number, words[0]))
            registry.types[words[0]] = ManagedType(keyword, words[0], native, fields)
        elif keyword == "class":
            if unit is None:
                raise RegistryError("line %d: class outside a unit" % number)
            if not words or "." not in words[0]:
                raise RegistryError("line %d: class needs its full managed name" % number)
            is_struct = "struct" in words[1:]
            receiver = None
            flags = words[1:]
            if "receiver" in words:
                receiver = " ".join(words[words.index("receiver") + 1:])
                flags = words[1:words.index("receiver")]
            klass = ManagedClass(words[0], is_struct, receiver, "unregistered" in flags, "external" in flags)
            if klass.unregistered and klass.external:
                raise RegistryError("line %d: a class is either unregistered or external" % number)
            registry.classes.append((unit[0], klass))
        else:
            if klass is None:
                raise RegistryError("line %d: member outside a class" % number)
            parse_member(registry, unit, klass, text, number)
    if registry.assembly is None:
        raise RegistryError("the registry names no assembly")
    return registry


def native_of(klass, native, number):
    """The native function of a member: required in a registered class, refused in an unregistered one."""
    if klass.unregistered and native:
        raise RegistryError("line %d: %s is unregistered; its members name no native function" %
                            (number, klass.full_name))
    if not klass.unregistered and not native:
        raise RegistryError("line %d: member needs its native function (= <name>)" % number)
    return native


def parse_member(registry, unit, klass, text, number):
    match = PROPERTY.match(text)
    if match:
        modifiers = split_modifiers(match.group(1), number)
        type_text, name = match.group(2), match.group(3)
        accessors = []
        for accessor in match.group(4).split(";"):
            accessor = accessor.strip()
            if not accessor:
                continue
            found = ACCESSOR.match(accessor)
            if not found:
                raise RegistryError("line %d: cannot read accessor '%s'" % (number, accessor))
            accessors.append((found.group(1), native_of(klass, found.group(2), number)))
        is_static = "static" in modifiers
        # A value-type property gets managed accessors around externs of the accessors' own names (the
        # getter's result through an out-parameter, as for methods below); a property cannot mix a managed
        # getter with an extern setter, and the setter's by-value signature is the property's, so its
        # extern takes the value by reference.
        through_externs = registry.is_declared_value_type(type_text, klass)
        for kind, native in accessors:
            if kind == "get":
                call = Call(unit[0], klass, "get_" + name, native, is_static, type_text, [], number)
                call.result_through_out = through_externs
            else:
                call = Call(unit[0], klass, "set_" + name, native, is_static, "void",
                            [Parameter("", type_text, "value", None)], number)
                call.value_by_reference = through_externs
            call.property_type = type_text
            unit[1].append(call)
        if not through_externs:
            body = " ".join("[MethodImplAttribute(MethodImplOptions.InternalCall)] %s;" % kind
                            for kind, _ in accessors)
            klass.declarations.append("%s extern %s %s { %s }" % (" ".join(modifiers), type_text, name, body))
            return
        bodies = {"get": "get { %s result; get_%s(out result); return result; }" % (type_text, name),
                  "set": "set { set_%s(ref value); }" % name}
        externs = {"get": "get_%s(out %s result)" % (name, type_text), "set": "set_%s(ref %s value)" % (name, type_text)}
        klass.declarations.append("%s %s %s { %s }" % (" ".join(modifiers), type_text, name,
                                                         " ".join(bodies[kind] for kind, _ in accessors)))
        for kind, _ in accessors:
            klass.declarations.append("[MethodImplAttribute(MethodImplOptions.InternalCall)]\n        "
                                      "private %sextern void %s;" % ("static " if is_static else "", externs[kind]))
        return
    match = METHOD.match(text)
    if not match:
        raise RegistryError("line %d: cannot read member '%s'" % (number, text))
    modifiers = split_modifiers(match.group(1), number)
    return_type = (match.group(2) or "").strip()
    name = match.group(3)
    parameters = parse_parameters(match.group(4), number)
    is_static = "static" in modifiers
    if name == ".ctor":
        # The lazy modifier group leaves a constructor's last modifier in the return-type slot.
        if return_type in MODIFIERS:
            modifiers.append(return_type)
            return_type = ""
        if return_type:
            raise RegistryError("line %d: a constructor has no return type" % number)
        call = Call(unit[0], klass, ".ctor", native_of(klass, match.group(5), number), False, "void", parameters,
                    number)
        declaration = "%s extern %s(%s);" % (" ".join(modifiers), klass.name, csharp_parameters(parameters))
    else:
        if not return_type:
            raise RegistryError("line %d: method %s needs a return type" % (number, name))
        call = Call(unit[0], klass, name, native_of(klass, match.group(5), number), is_static, return_type,
                    parameters, number)
        if registry.returns_value_type(return_type, klass):
            # The runtime's reflective invoke passes shifted arguments to an internal call whose value-type
            # result comes back in registers; the extern returns through an out-parameter instead, and a
            # managed method of the described signature keeps every caller's view of the call.
            call.result_through_out = True
            result = result_parameter_name(parameters)
            out_parameter = Parameter("out", return_type, result, None)
            arguments = ", ".join((p.modifier + " " if p.modifier else "") + p.name
                                  for p in parameters + [out_parameter])
            klass.declarations.append("%s %s %s(%s) { %s %s; %s(%s); return %s; }" % (
                " ".join(modifiers), return_type, name, csharp_parameters(parameters), return_type, result,
                name, arguments, result))
            return_type, parameters = "void", parameters + [out_parameter]
        declaration = "%s extern %s %s(%s);" % (" ".join(modifiers), return_type, name,
                                                 csharp_parameters(parameters))
    unit[1].append(call)
    klass.declarations.append("[MethodImplAttribute(MethodImplOptions.InternalCall)]\n        " + declaration)


def result_parameter_name(parameters):
    names = {parameter.name for parameter in parameters}
    name = "result"
    while name in names:
        name += "_"
    return name


def check(registry):
    names = {}
    natives = {}
    for unit, calls in registry.units:
        for call in calls:
            if call.managed_name in names:
                raise RegistryError("line %d: %s is registered twice" % (call.line, call.managed_name))
            names[call.managed_name] = call
            registry.managed_signature(call)
            through_externs = call.result_through_out or call.value_by_reference
            if call.property_type and not through_externs and registry.returns_value_type(call.property_type,
                                                                                             call.klass):
                raise RegistryError("line %d: value type %s is declared after its property %s" %
                                    (call.line, call.property_type, call.managed_name))
            if call.native_function is None:
                continue
            if call.native_function in natives:
                raise RegistryError("line %d: native function %s is registered twice" %
                                    (call.line, call.native_function))
            natives[call.native_function] = call
            registry.native_signature(call)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as output:
        output.write(text)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def identifier(text):
    return re.sub(r"\W", "_", text)


def registered(calls):
    return [call for call in calls if call.native_function is not None]


def header_text(registry, source_name):
    out = ["// Generated from %s by Tools/Bindings/generate_bindings.py. Do not edit." % source_name,
           "#pragma once", "", '#include "Runtime/Export/BindingFrame.h"',
           '#include "Runtime/Export/InternalCallRegistryTable.h"']
    out += ['#include "%s"' % include for include in registry.includes]
    out.append("")
    for unit, calls in registry.units:
        out.append("// Unit %s" % unit)
        for call in registered(calls):
            result, parameters = registry.native_signature(call)
            out.append("%s %s(%s);" % (result, call.native_function, ", ".join(parameters)))
        out.append("void Export%s();" % unit)
        out.append("")
    out.append("// The calls of assembly %s as the registry describes them." % registry.assembly)
    out.append("const InternalCallRegistryTable& Get%sInternalCallRegistry();" % identifier(registry.assembly))
    return "\n".join(out) + "\n"


def thunk_target(call):
    if call.result_through_out:
        return "OutResultCall<&%s>::Call" % call.native_function
    if call.value_by_reference:
        return "ReferencedValueCall<&%s>::Call" % call.native_function
    return call.native_function


def source_text(registry, source_name, header_include, queue_units):
    out = ["// Generated from %s by Tools/Bindings/generate_bindings.py. Do not edit." % source_name,
           '#include "%s"' % header_include, ""]
    if queue_units:
        out.append('#include "Runtime/BaseClasses/ModuleInitialization.h"')
    out += ['#include "Runtime/Mono/MonoRuntimeStartup.h"', ""]
    out += ["#include <array>", "#include <cstddef>", ""]
    for unit, unit_calls in registry.units:
        calls = registered(unit_calls)
        out.append("namespace Export%sTables" % unit)
        out.append("{")
        out.append("constexpr std::array<const char*, %d> s_IcallNames = {" % len(calls))
        out += ["    %s," % c_string(call.managed_name) for call in calls]
        out.append("};")
        out.append("const std::array<const void*, %d> s_IcallFuncs = {" % len(calls))
        out += ["    BindingThunkAddress<&%s>()," % thunk_target(call) for call in calls]
        out.append("};")
        out.append("} // namespace Export%sTables" % unit)
        out.append("")
        out.append("void Export%s()" % unit)
        out.append("{")
        out.append("    for (size_t i = 0; i < Export%sTables::s_IcallNames.size(); ++i)" % unit)
        out.append("        RegisterInternalCall(Export%sTables::s_IcallNames[i], Export%sTables::s_IcallFuncs[i]);"
                   % (unit, unit))
        out.append("}")
        out.append("")
        if queue_units:
            out.append("namespace")
            out.append("{")
            out.append("void QueueExport%s()" % unit)
            out.append("{")
            out.append("    SetRegisterInternalCalls(&Export%s);" % unit)
            out.append("}")
            out.append('const ModuleInitializerRegistration gExport%sModule("Export%s", &QueueExport%s);'
                       % (unit, unit, unit))
            out.append("} // namespace")
            out.append("")
    out.append("namespace")
    out.append("{")
    calls = [call for _, unit_calls in registry.units for call in unit_calls]
    out.append("const InternalCallDescription kCalls[] = {")
    for call in calls:
        native = c_string(call.native_function) if call.native_function is not None else "nullptr"
        out.append("    {%s, %s, %s, %s}," % (c_string(call.unit), c_string(call.managed_name),
                                              c_string(registry.managed_signature(call)), native))
    out.append("    {nullptr, nullptr, nullptr, nullptr},")
    out.append("};")
    values = [t for t in registry.types.values() if t.kind == "value"]
    for index, value in enumerate(values):
        out.append("const ValueTypeField kFields%d[] = {" % index)
        for managed_field, native_field in value.fields:
            out.append("    {%s, offsetof(%s, %s)}," % (c_string(managed_field), value.native, native_field))
        out.append("};")
    out.append("const ValueTypeLayout kLayouts[] = {")
    for index, value in enumerate(values):
        out.append("    {%s, %s, sizeof(%s), kFields%d, %d}," % (c_string(value.full_name), c_string(value.native),
                                                             value.native, index, len(value.fields)))
    out.append("    {nullptr, nullptr, 0, nullptr, 0},")
    out.append("};")
    out.append("} // namespace")
    out.append("")
    out.append("const InternalCallRegistryTable& Get%sInternalCallRegistry()" % identifier(registry.assembly))
    out.append("{")
    out.append("    static const InternalCallRegistryTable table = {%s, kCalls, %d, kLayouts, %d};"
               % (c_string(registry.assembly), len(calls), len(values)))
    out.append("    return table;")
    out.append("}")
    return "\n".join(out) + "\n"


def csharp_text(registry, source_name):
    out = ["// Generated from %s by Tools/Bindings/generate_bindings.py. Do not edit." % source_name,
           "using System;", "using System.Runtime.CompilerServices;", ""]
    for _, klass in registry.classes:
        if not klass.declarations or klass.external:
            continue
        out.append("namespace %s" % klass.namespace)
        out.append("{")
        out.append("    partial %s %s" % ("struct" if klass.is_struct else "class", klass.name))
        out.append("    {")
        for declaration in klass.declarations:
            out.append("        " + declaration)
        out.append("    }")
        out.append("}")
        out.append("")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("registry")
    parser.add_argument("--header", required=True)
    parser.add_argument("--header-include", required=True, help="how the source includes the header")
    parser.add_argument("--source", required=True)
    parser.add_argument("--csharp", required=True)
    parser.add_argument("--source-name", help="registry path written into the generated files")
    parser.add_argument("--queue-units", action="store_true")
    arguments = parser.parse_args()
    source_name = arguments.source_name or arguments.registry
    try:
        registry = parse(arguments.registry)
        check(registry)
    except RegistryError as error:
        sys.stderr.write("%s: %s\n" % (arguments.registry, error))
        return 1
    write_if_changed(arguments.header, header_text(registry, source_name))
    write_if_changed(arguments.source, source_text(registry, source_name, arguments.header_include,
                                                   arguments.queue_units))
    write_if_changed(arguments.csharp, csharp_text(registry, source_name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
