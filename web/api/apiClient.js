// The one HTTP client of the pages. Requests leave through the native HTTP client.
// The layer reads top-down: this module builds on hooks, the adapter and the session check;
// userApi, signApi and session build on it.
import axios from 'axios';
import { serviceBaseUrl } from '@/config/index.js';
import nativeHttpAdapter from './nativeHttpAdapter.js';
import { createRequestHook, errorHook, replyHook } from './hooks.js';
import { isOwnApiUrl } from './ownApi.js';
import { checkSession } from './sessionCheck.js';

export const apiClient = axios.create({
  adapter: nativeHttpAdapter,
  baseURL: serviceBaseUrl(),
  timeout: 60000,
  // The adapter already hands over data in the form responseType asks for.
  transformResponse: [(data) => data],
});

// Lives beside the client because the client's own request hook sends it.
export const userCheckRequest = () => apiClient.post('user/check');

apiClient.interceptors.request.use(
  createRequestHook((token, skip) => checkSession(token, skip, userCheckRequest)),
);
apiClient.interceptors.response.use(replyHook, errorHook);

// For modules that must know whether an address would be signed and given the token.
apiClient.isOwnApiUrl = isOwnApiUrl;

export default apiClient;
