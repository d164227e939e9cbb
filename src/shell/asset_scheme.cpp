/*
 * Registers the application's scheme on a web context and answers its requests from the embedded
 * files. The resolver travels as the callback's raw data pointer, without ownership. Each request
 * is finished once, either with a not-found error or with a 200 response.
 */
#include "shell/asset_scheme.hpp"

#include <string>

#include "shell/app_origin.hpp"

namespace mirthwick {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* resolver = static_cast<const AssetResolver*>(data);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri || !is_app_uri(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request);
  // Asset names carry no leading slash: "/js/app.js" is looked up as "js/app.js", and "/" as the
  // empty name.
  size_t start = path.find_first_not_of('/');
  auto asset = resolver->get(start == std::string::npos ? std::string_view{} : std::string_view(path).substr(start));
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // WebKit may read the stream after this function returns, so the bytes move into a heap string,
  // which the GBytes deletes with its last reference.
  auto* body = new std::string(std::move(asset->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetResolver* resolver) {
  std::string scheme(kAssetScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, const_cast<AssetResolver*>(resolver),
                                         nullptr);
  // Secure lets pages of this scheme use what browsers keep for secure contexts; CORS-enabled
  // allows cross-origin requests to it.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace mirthwick
