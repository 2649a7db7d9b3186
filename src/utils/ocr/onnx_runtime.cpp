/*
 * Loads the inference library by path, finds its table of C functions, and wraps the environment
 * and the models opened through it in objects that release what they hold. Runtime::load has to
 * succeed first, since it fills the table that open, run and both destructors call through.
 * Runtime::open turns a model path into a Session that keeps the table pointer, the native session
 * and the names of one input and one output. Session::run then wraps the caller's floats as a
 * tensor, runs the model and copies the output into vectors of its own. Library calls that answer
 * a status go through check, except the freeing of names, so failures come back as error results.
 */
#include "src/utils/ocr/onnx_runtime.hpp"

#include <dlfcn.h>

#include <cstddef>

namespace vostrel::ocr::onnx {

// --- Our declarations of the library's C interface ----------------------------------------
// The library answers a table of function pointers for the interface version asked for. The
// table only ever grows at its end, so a table declared up to the last entry we call stays
// valid for every later library. Entries we do not call are kept as unnamed slots so that the
// named ones sit at their places; the places are checked below.

using Status = void;  // OrtStatus*: null means success
// The enums have int as their underlying type so that they cross the C interface like the
// library's own enums. Only values that are passed or worth naming are listed.
enum class ErrorCode : int {};
enum class LoggingLevel : int { warning = 2, error = 3, fatal = 4 };
enum class ElementType : int { float32 = 1 };
enum class AllocatorType : int { device = 0, arena = 1 };
enum class MemoryType : int { cpu_input = -2, cpu_output = -1, standard = 0 };
enum class GraphOptimization : int { all = 99 };

struct Allocator;

// No linker checks these signatures: a member at the wrong place would call another function with
// the wrong arguments. To name an entry inside a run of slots, split the array and keep the total.
// Naming entry 30, for example, turns slots_26_35[10] into four slots, the new member and five
// slots.
struct Api {
    void* create_status;                                           // 0
    ErrorCode (*get_error_code)(const Status*);                    // 1
    const char* (*get_error_message)(const Status*);               // 2
    Status* (*create_env)(LoggingLevel, const char*, void** env);  // 3
    void* slots_4_6[3];                                            // 4-6
    Status* (*create_session)(const void* env, const char* path, const void* options,
                              void** session);  // 7
    void* create_session_from_array;            // 8
    Status* (*run)(void* session, const void* run_options, const char* const* input_names,
                   const void* const* inputs, std::size_t input_count,
                   const char* const* output_names, std::size_t output_count,
                   void** outputs);                                             // 9
    Status* (*create_session_options)(void** options);                          // 10
    void* slots_11_22[12];                                                      // 11-22
    Status* (*set_graph_optimization_level)(void* options, GraphOptimization);  // 23
    Status* (*set_intra_op_threads)(void* options, int threads);                // 24
    Status* (*set_inter_op_threads)(void* options, int threads);                // 25
    void* slots_26_35[10];                                                      // 26-35
    Status* (*session_get_input_name)(const void* session, std::size_t index, Allocator*,
                                      char** name);  // 36
    Status* (*session_get_output_name)(const void* session, std::size_t index, Allocator*,
                                       char** name);  // 37
    void* slots_38_48[11];                            // 38-48
    Status* (*create_tensor_with_data)(const void* memory, void* data, std::size_t bytes,
                                       const std::int64_t* shape, std::size_t rank, ElementType,
                                       void** value);                                    // 49
    void* is_tensor;                                                                     // 50
    Status* (*get_tensor_mutable_data)(void* value, void** data);                        // 51
    void* slots_52_60[9];                                                                // 52-60
    Status* (*get_dimensions_count)(const void* info, std::size_t* count);               // 61
    Status* (*get_dimensions)(const void* info, std::int64_t* dims, std::size_t count);  // 62
    void* get_symbolic_dimensions;                                                       // 63
    Status* (*get_tensor_shape_element_count)(const void* info, std::size_t* count);     // 64
    Status* (*get_tensor_type_and_shape)(const void* value, void** info);                // 65
    void* slots_66_68[3];                                                                // 66-68
    Status* (*create_cpu_memory_info)(AllocatorType, MemoryType, void** info);           // 69
    void* slots_70_74[5];                                                                // 70-74
    void* allocator_alloc;                                                               // 75
    Status* (*allocator_free)(Allocator*, void* p);                                      // 76
    void* allocator_get_info;                                                            // 77
    Status* (*get_allocator_with_default_options)(Allocator** out);                      // 78
    void* slots_79_91[13];                                                               // 79-91
    void (*release_env)(void*);                                                          // 92
    void (*release_status)(Status*);                                                     // 93
    void (*release_memory_info)(void*);                                                  // 94
    void (*release_session)(void*);                                                      // 95
    void (*release_value)(void*);                                                        // 96
    void* release_run_options;                                                           // 97
    void* release_type_info;                                                             // 98
    void (*release_tensor_type_and_shape_info)(void*);                                   // 99
    void (*release_session_options)(void*);                                              // 100
};

// Compares a member's byte offset with its index times the pointer size; with 8-byte pointers,
// create_tensor_with_data has to sit at 49 × 8 = 392.
#define VOSTREL_ORT_SLOT(member, index) \
    static_assert(offsetof(Api, member) == (index) * sizeof(void*), #member)
// A miscounted slot array shifts everything behind it, so the build stops at the next member
// asserted here. Two neighbours that trade places without an assertion of their own, such as
// entries 24 and 25, still pass, so their order has to be checked by eye.
VOSTREL_ORT_SLOT(create_env, 3);
VOSTREL_ORT_SLOT(create_session, 7);
VOSTREL_ORT_SLOT(run, 9);
VOSTREL_ORT_SLOT(set_graph_optimization_level, 23);
VOSTREL_ORT_SLOT(session_get_input_name, 36);
VOSTREL_ORT_SLOT(create_tensor_with_data, 49);
VOSTREL_ORT_SLOT(get_dimensions_count, 61);
VOSTREL_ORT_SLOT(get_tensor_type_and_shape, 65);
VOSTREL_ORT_SLOT(create_cpu_memory_info, 69);
VOSTREL_ORT_SLOT(get_allocator_with_default_options, 78);
VOSTREL_ORT_SLOT(release_env, 92);
VOSTREL_ORT_SLOT(release_session_options, 100);
#undef VOSTREL_ORT_SLOT

// The one structure reached by symbol name. It hands out the versioned table and can name the
// library's version even when it has no table for the version asked for.
struct ApiBase {
    const Api* (*get_api)(std::uint32_t version);
    const char* (*get_version_string)();
};

// Every entry above is present from this interface version on.
constexpr std::uint32_t declared_version = 11;

namespace {

// Turns a failed status into an error text and releases it.
shell::Result<void> check(const Api* api, Status* status, const char* what) {
    if (!status) return {};
    // The message text belongs to the status, so it is copied into the string before the status is
    // released.
    std::string message = std::string(what) + ": " + api->get_error_message(status);
    api->release_status(status);
    return shell::make_error(message);
}

}  // namespace

// --- Runtime --------------------------------------------------------------------------------

shell::Result<std::shared_ptr<Runtime>> Runtime::load(const std::filesystem::path& library) {
    // The constructor is private, which rules out make_shared. Ownership starts before anything
    // can fail, so an early return runs the destructor, which skips an environment that is still
    // null.
    std::shared_ptr<Runtime> runtime(new Runtime());
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // with a message instead of ending the process at a later call. RTLD_LOCAL keeps its symbols
    // out of the global lookup.
    runtime->m_library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!runtime->m_library)
        return shell::make_error("the inference library could not be loaded: " +
                                 std::string(dlerror()));
    using GetApiBase = const ApiBase* (*)();
    auto get_base = reinterpret_cast<GetApiBase>(dlsym(runtime->m_library, "OrtGetApiBase"));
    const ApiBase* base = get_base ? get_base() : nullptr;
    if (!base) return shell::make_error("the inference library has no interface table");
    // Stored before the table is requested, because the error below calls version() when get_api
    // answers null.
    runtime->m_version = base->get_version_string;
    runtime->m_api = base->get_api(declared_version);
    if (!runtime->m_api)
        return shell::make_error("the inference library " + runtime->version() +
                                 " is older than the interface it is called through");
    if (auto ok = check(runtime->m_api,
                        runtime->m_api->create_env(LoggingLevel::error, "vostrel", &runtime->m_env),
                        "the inference library could not start");
        !ok)
        return shell::make_error(ok.error());
    return runtime;
}

// The environment must outlive the sessions opened from it, and a Session holds no reference to
// its Runtime. Owners have to destroy sessions first; NeuralEngine does so by declaring m_runtime
// ahead of them, as members are destroyed in reverse order.
Runtime::~Runtime() {
    if (m_env) m_api->release_env(m_env);
    // The library stays mapped: its worker threads and static objects outlive the handle.
}

std::string Runtime::version() const {
    return m_version ? m_version() : "";
}

shell::Result<std::unique_ptr<Session>> Runtime::open(const std::filesystem::path& model,
                                                      int threads) const {
    const Api* api = m_api;
    // A return from any step below destroys this partly built session, whose destructor releases
    // only the handles already set.
    std::unique_ptr<Session> session(new Session());
    session->m_api = api;
    void* options = nullptr;
    if (auto ok = check(api, api->create_session_options(&options), "session options"); !ok)
        return shell::make_error(ok.error());
    // From here to the release of the options, failures are kept in `made` rather than returned.
    // The first one skips the remaining steps, and the options are released on either path.
    auto made = check(api, api->set_intra_op_threads(options, threads), "threads");
    // One inter-op thread: the thread count the caller asks for applies inside an operator, not to
    // running several operators side by side.
    if (made) made = check(api, api->set_inter_op_threads(options, 1), "threads");
    if (made)
        made = check(api, api->set_graph_optimization_level(options, GraphOptimization::all),
                     "optimisation");
    if (made)
        made = check(api, api->create_session(m_env, model.c_str(), options, &session->m_session),
                     ("the model " + model.filename().string() + " could not be loaded").c_str());
    api->release_session_options(options);
    if (!made) return shell::make_error(made.error());
    // This only describes ordinary CPU memory and allocates no buffer. Session::run passes it
    // along with each input so the library knows where the floats are.
    if (auto ok = check(api,
                        api->create_cpu_memory_info(AllocatorType::arena, MemoryType::standard,
                                                    &session->m_memory),
                        "memory");
        !ok)
        return shell::make_error(ok.error());
    Allocator* allocator = nullptr;
    if (auto ok = check(api, api->get_allocator_with_default_options(&allocator), "allocator"); !ok)
        return shell::make_error(ok.error());
    // Both getters have the same signature, so one loop fills m_input and m_output. Index 0 means
    // that further inputs or outputs of a model are ignored.
    for (auto [getter, out] : {std::pair{api->session_get_input_name, &session->m_input},
                               std::pair{api->session_get_output_name, &session->m_output}}) {
        char* name = nullptr;
        if (auto ok = check(api, getter(session->m_session, 0, allocator, &name), "names"); !ok)
            return shell::make_error(ok.error());
        *out = name;
        // The name was allocated by the library, so it goes back to the same allocator once the
        // std::string has its copy.
        api->allocator_free(allocator, name);
    }
    return session;
}

// --- Session --------------------------------------------------------------------------------

Session::~Session() {
    if (m_memory) m_api->release_memory_info(m_memory);
    if (m_session) m_api->release_session(m_session);
}

// Handles and results of a call live in local variables and the members are only read, so
// concurrent calls share no state of this class.
shell::Result<Tensor> Session::run(const Tensor& input) const {
    const Api* api = m_api;
    void* in = nullptr;
    // The library reads the input in place and never writes to it.
    auto* data = const_cast<float*>(input.values.data());
    // The tensor borrows the caller's buffer, so `input` has to stay alive and unchanged until the
    // run ends. The length is in bytes and has to cover the shape: {1, 3, 32, 100} needs 9,600
    // floats, or 38,400 bytes.
    if (auto ok = check(api,
                        api->create_tensor_with_data(
                            m_memory, data, input.values.size() * sizeof(float), input.shape.data(),
                            input.shape.size(), ElementType::float32, &in),
                        "input");
        !ok)
        return shell::make_error(ok.error());
    const char* input_name = m_input.c_str();
    const char* output_name = m_output.c_str();
    // Passing null asks the library to allocate the output itself, which suits models whose output
    // size depends on the input. The value is then ours to release.
    void* out = nullptr;
    auto ran = check(api, api->run(m_session, nullptr, &input_name, &in, 1, &output_name, 1, &out),
                     "the model could not run");
    // Released before the outcome is looked at, so a failed run does not leak it. This frees the
    // wrapper, not the caller's floats.
    api->release_value(in);
    if (!ran) return shell::make_error(ran.error());
    Tensor result;
    void* info = nullptr;
    std::size_t rank = 0, count = 0;
    float* values = nullptr;
    auto read = check(api, api->get_tensor_type_and_shape(out, &info), "output");
    if (read) read = check(api, api->get_dimensions_count(info, &rank), "output");
    if (read) {
        // get_dimensions writes into memory we provide, so the vector needs its full rank
        // beforehand.
        result.shape.resize(rank);
        read = check(api, api->get_dimensions(info, result.shape.data(), rank), "output");
    }
    if (read) read = check(api, api->get_tensor_shape_element_count(info, &count), "output");
    if (read)
        read = check(api, api->get_tensor_mutable_data(out, reinterpret_cast<void**>(&values)),
                     "output");
    // `values` points into the output tensor, so the copy has to come before release_value(out).
    // For a shape of {1, 40, 10}, count is 400.
    if (read) result.values.assign(values, values + count);
    // Null when the shape query itself failed, in which case there is nothing to release.
    if (info) api->release_tensor_type_and_shape_info(info);
    api->release_value(out);
    if (!read) return shell::make_error(read.error());
    return result;
}

}  // namespace vostrel::ocr::onnx
