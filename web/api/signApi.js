import apiClient from './apiClient.js';

export const signText = (body) => apiClient.post('sign/text', body);
export const signTable = (body) => apiClient.post('sign/table', body);
export const signLatex = (body) => apiClient.post('sign/latex', body);
export const signBatchNew = (body) => apiClient.post('sign/batch/new', body);
