import './styles/main.css';

const app = document.getElementById('app');
if (app) app.textContent = 'Mirthwick';
