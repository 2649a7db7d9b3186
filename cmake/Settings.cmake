# Build settings that must not live in the source tree: the signing secret, the remote
# service's addresses and the update key. Each comes from a cache variable, which in turn
# may be seeded from the environment.
macro(vostrel_setting name default doc)
  if(DEFINED ENV{${name}} AND NOT DEFINED CACHE{${name}})
    set(${name} "$ENV{${name}}" CACHE STRING "${doc}")
  else()
    set(${name} "${default}" CACHE STRING "${doc}")
  endif()
endmacro()

vostrel_setting(VOSTREL_PRODUCT_NAME "Vostrel" "Product name: names the log file and the autostart entry")
vostrel_setting(VOSTREL_SIGN_SECRET_FILE "" "File holding the 75-character request signing secret")
vostrel_setting(VOSTREL_BASE_API "https://api.vostrel.invalid/api/" "Base address of the remote service")
vostrel_setting(VOSTREL_DEV_API "http://127.0.0.1:18080/api/" "Development address of the remote service (development builds only)")
vostrel_setting(VOSTREL_UPDATE_ENDPOINT "https://update.vostrel.invalid/updater/update.json" "Update manifest address")
vostrel_setting(VOSTREL_UPDATE_PUBKEY "" "Update signature public key (minisign, Base64)")
vostrel_setting(VOSTREL_VENDOR_HOSTS "openapi.youdao.com,api.xf-yun.com,rest-api.xfyun.cn,ocr.tencentcloudapi.com" "Hosts the recognition grants may point at")
vostrel_setting(VOSTREL_TENCENT_OCR_HOST "ocr.tencentcloudapi.com" "Host of the table recognition engine")
vostrel_setting(VOSTREL_TENCENT_SECRET_ID "" "Table engine's public secret id (the key itself stays with the service)")
vostrel_setting(VOSTREL_XUNFEI_APP_ID "" "Formula engine's application id")

# Test-hook builds also talk to the fake vendors of tests/fakes/vendors on loopback: the ids
# the fakes check stand in for ids that were not given, and 127.0.0.1 joins the hosts a grant
# may name (plain http to loopback is accepted by development builds only).
if(VOSTREL_TEST_HOOKS)
  file(READ "${CMAKE_SOURCE_DIR}/tests/fakes/vendors/keys/ids.json" _fake_ids)
  if(VOSTREL_TENCENT_SECRET_ID STREQUAL "")
    string(JSON VOSTREL_TENCENT_SECRET_ID GET "${_fake_ids}" tencent_secret_id)
  endif()
  if(VOSTREL_XUNFEI_APP_ID STREQUAL "")
    string(JSON VOSTREL_XUNFEI_APP_ID GET "${_fake_ids}" xunfei_app_id)
  endif()
  string(REPLACE "," ";" _vendor_hosts "${VOSTREL_VENDOR_HOSTS}")
  if(NOT "127.0.0.1" IN_LIST _vendor_hosts)
    set(VOSTREL_VENDOR_HOSTS "${VOSTREL_VENDOR_HOSTS},127.0.0.1")
  endif()
endif()

if(VOSTREL_BUILD_CLIENT)
  if(VOSTREL_SIGN_SECRET_FILE STREQUAL "")
    if(VOSTREL_TEST_HOOKS)
      set(VOSTREL_SIGN_SECRET_FILE "${CMAKE_SOURCE_DIR}/tests/fixtures/sign-secret.txt" CACHE STRING "" FORCE)
    else()
      message(FATAL_ERROR "VOSTREL_SIGN_SECRET_FILE is not set: give the path of the file holding the "
                          "75-character signing secret (-DVOSTREL_SIGN_SECRET_FILE=... or the environment); "
                          "./dev uses tests/fixtures/sign-secret.txt for local builds.")
    endif()
  endif()
  if(NOT EXISTS "${VOSTREL_SIGN_SECRET_FILE}")
    message(FATAL_ERROR "VOSTREL_SIGN_SECRET_FILE names a missing file: ${VOSTREL_SIGN_SECRET_FILE}")
  endif()
  file(READ "${VOSTREL_SIGN_SECRET_FILE}" VOSTREL_SIGN_SECRET)
  string(STRIP "${VOSTREL_SIGN_SECRET}" VOSTREL_SIGN_SECRET)
  string(LENGTH "${VOSTREL_SIGN_SECRET}" _secret_len)
  if(NOT _secret_len EQUAL 75)
    message(FATAL_ERROR "The signing secret in ${VOSTREL_SIGN_SECRET_FILE} must be 75 ASCII characters (found ${_secret_len})")
  endif()
  # The secret goes into a raw string literal, so any printable character stays exactly as the
  # service reads it; anything else could not be the same bytes on both sides.
  string(FIND "${VOSTREL_SIGN_SECRET}" ")vostrel_secret" _secret_end)
  if(NOT VOSTREL_SIGN_SECRET MATCHES "^[ -~]+$" OR NOT _secret_end EQUAL -1)
    message(FATAL_ERROR "The signing secret in ${VOSTREL_SIGN_SECRET_FILE} must be printable ASCII characters")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VOSTREL_SIGN_SECRET_FILE}")
endif()
