import apiClient, { userCheckRequest } from './apiClient.js';

export { userCheckRequest };
export const userLoginRequest = (body) => apiClient.post('user/login', body);
export const userLogoutRequest = () => apiClient.post('user/logout');
export const userLaunchRequest = (body) => apiClient.post('user/launch', body);
