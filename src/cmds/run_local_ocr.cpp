// The offline text engine's native end: the local recogniser reads the image and answers its
// lines as JSON text, which the page's formatter turns into line records.
#include "src/cmds/bodies.hpp"
#include "src/utils/offline/offline_recogniser.hpp"

namespace vostrel::cmds {

Answer run_local_ocr(App&, const std::string& lang, const std::string& dataurl) {
    auto answer = offline::recognise(lang, dataurl);
    if (!answer) return shell::make_error(answer.error());
    return nlohmann::json(std::move(answer.value()));
}

}  // namespace vostrel::cmds
