// Parameter-model sources, as the model compiler reads them.
#include "FuzzInput.h"
#include "api/model/QPXFile.h"
#include "modelc/Compiler.h"
#include "modelc/Tokens.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace {

/// An include is looked for beside the including file, which here is /proc/self/fd, so a name could reach
/// the process's other descriptors or, with a slash, any file of the machine. The compiler opens what it is
/// told to, as its job is; the target keeps to the bytes that it was given.
bool StaysInside(const std::string& name)
{
    const bool namesDescriptor = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
    return !namesDescriptor && name.find_first_of("/$") == std::string::npos;
}

bool IncludesStayInside(const std::uint8_t* data, std::size_t size)
{
    ModelCompiler::Tokens tokens;
    try {
        tokens = ModelCompiler::Tokenize({reinterpret_cast<const char*>(data), size}, "input");
    } catch (const std::runtime_error&) {
        return true; // the compiler refuses it in the same way before it includes anything
    }
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].Is("include") && tokens[i + 1].kind == ModelCompiler::TokenKind::Text &&
            !StaysInside(tokens[i + 1].text))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!IncludesStayInside(data, size))
        return -1;
    const Fuzzing::MemoryFile source(data, size);
    ModelCompiler::CompiledModel compiled;
    try {
        compiled = ModelCompiler::Compile(source.Path(), {});
    } catch (const std::runtime_error&) {
        return 0;
    }
    // A model that the compiler writes and the library refuses would fail only on the user's machine.
    if (!Driver::ParseModel(compiled.bytes))
        std::abort();
    return 0;
}
