// The one HTTP client of the pages. Requests leave through the native HTTP client.
import axios from 'axios';
import { serviceBaseUrl } from '@/config/index.js';
import nativeHttpAdapter from './nativeHttpAdapter.js';
import { errorHook, replyHook, requestHook } from './hooks.js';
import { isOwnApiUrl } from './ownApi.js';

export const apiClient = axios.create({
  adapter: nativeHttpAdapter,
  baseURL: serviceBaseUrl(),
  timeout: 60000,
  // The adapter already hands over data in the form responseType asks for.
  transformResponse: [(data) => data],
});

apiClient.interceptors.request.use(requestHook);
apiClient.interceptors.response.use(replyHook, errorHook);

// For modules that must know whether an address would be signed and given the token.
apiClient.isOwnApiUrl = isOwnApiUrl;

export default apiClient;
